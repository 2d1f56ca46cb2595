#pragma once
#include <QDialog>

class QPushButton;
class QTextEdit;

namespace korvel {

// The message-list window "信息清单": shows a report and saves it to
// "errorlog.txt" in the program folder (common/folders.h). The caller sets
// messageText's text and shows the window modally through the seam.
class FrmMessage : public QDialog {
    Q_OBJECT
public:
    // RemoteDesk's window reads "报告清单" and is a little smaller;
    // RecDesk's reads "报告清单" too, saves with "&S 保存报告" and replaces
    // the report file's content instead of appending a block.
    enum class Variant { CatDesk, RemoteDesk, RecDesk };
    explicit FrmMessage(QWidget *parent = nullptr, Variant variant = Variant::CatDesk);

    QTextEdit *messageText() const { return m_messageText; }
    // Sets the report (plain text, CR LF line breaks).
    void setReport(const QString &text);
    // The report as the box holds it, with CR LF line breaks.
    QString report() const;
    // Appends one block to the report file and tells where it went.
    void SaveMessages(const QString &text);
    // RecDesk's save: the file holds this report alone.
    void SaveReport(const QString &text);

private:
    void saved(bool ok, const QString &folder, const QString &error);

    QTextEdit *m_messageText;
    Variant m_variant;
};

// Installs the reporter that asks and tells through the seam and shows
// FrmMessage (common/messagereporter.h), in the program's variant.
void installMessageListReporter(FrmMessage::Variant variant = FrmMessage::Variant::CatDesk);

} // namespace korvel
