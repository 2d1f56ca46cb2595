#pragma once
#include <QDateTime>
#include <QString>

namespace korvel {

// The report file "errorlog.txt" of the message-list window: GBK text that
// grows by one block per save, "【操作时间：" + date and time + "】" CR LF,
// then the report and CR LF. A letter GBK lacks is written in its GB18030
// four-byte form (marc::toGb18030; GB18030 is GBK's superset): the Chinese
// text keeps its GBK bytes, no letter becomes "?", and the suite reads the
// file back whole.
class MessageLog {
public:
    static QString fileName() { return QStringLiteral("errorlog.txt"); }

    // Appends one block for text to folder + "errorlog.txt" (made when
    // absent); folder ends in "/". false with *error set when the file cannot
    // be opened or written.
    static bool SaveMessages(const QString &folder, const QString &text,
                             const QDateTime &now = QDateTime::currentDateTime(),
                             QString *error = nullptr);

    // Replaces the content of folder + "errorlog.txt" with text and CR LF
    // (RecDesk's report window); false with *error set on failure.
    static bool SaveReport(const QString &folder, const QString &text, QString *error = nullptr);
};

} // namespace korvel
