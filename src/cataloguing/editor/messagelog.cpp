#include "cataloguing/editor/messagelog.h"
#include "common/marc/marctext.h"

#include <QFile>
#include <QStringEncoder>

namespace korvel {

namespace {

// A block in GBK, a letter GBK lacks (a UTF-8 record's "ß", "𠀀") in its
// GB18030 four-byte form, as the suite reads GBK (marc::toGb18030).
QByteArray blockBytes(const QString &block)
{
    if (marc::carries(block, marc::Encoding::Gbk))
        return marc::toGbk(block);
    if (QStringEncoder("GB18030").isValid())
        return marc::toGb18030(block);
    return block.toUtf8(); // Qt without ICU: whole in UTF-8 all the same
}

bool writeBlock(const QString &path, const QString &block, QIODevice::OpenMode mode, QString *error)
{
    QFile file(path);
    const QByteArray bytes = blockBytes(block);
    if (!file.open(mode) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    return true;
}
} // namespace

bool MessageLog::SaveMessages(const QString &folder, const QString &text, const QDateTime &now,
                              QString *error)
{
    const QString block = QStringLiteral("【操作时间：") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          + QStringLiteral("】\r\n") + text + QStringLiteral("\r\n");
    return writeBlock(folder + fileName(), block, QIODevice::WriteOnly | QIODevice::Append, error);
}

bool MessageLog::SaveReport(const QString &folder, const QString &text, QString *error)
{
    return writeBlock(folder + fileName(), text + QStringLiteral("\r\n"),
                      QIODevice::WriteOnly | QIODevice::Truncate, error);
}

} // namespace korvel
