#include "cataloguing/editor/ui/frmmessage.h"
#include "cataloguing/editor/messagelog.h"
#include "common/folders.h"
#include "common/messagereporter.h"
#include "common/ui/uiseam.h"

#include <QFont>
#include <QPushButton>
#include <QTextEdit>

namespace korvel {

namespace {
constexpr int twips(int t) { return t / 15; }
const QString kTitle = QStringLiteral("操作提示");

class MessageListReporter : public MessageReporter {
public:
    bool ask(const QString &text, const QString &title) override
    {
        return msgBox(text, MsgButtons::YesNo, MsgIcon::Information, title) == MsgResult::Yes;
    }
    void tell(const QString &text, const QString &title) override
    {
        msgBox(text, MsgButtons::Ok, MsgIcon::Information, title);
    }
    void showMessageList(const QString &text) override
    {
        FrmMessage form;
        form.setReport(text);
        ui().execDialog(&form);
    }
};
} // namespace

FrmMessage::FrmMessage(QWidget *parent, Variant variant)
    : QDialog(parent), m_messageText(new QTextEdit(this))
{
    const bool remote = variant == Variant::RemoteDesk;
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(remote ? QStringLiteral("报告清单") : QStringLiteral("信息清单"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(remote ? 6870 : 7335), twips(remote ? 3570 : 4065));

    m_messageText->setObjectName(QStringLiteral("messageText"));
    m_messageText->setGeometry(twips(120), twips(120), twips(remote ? 6615 : 7095),
                               twips(remote ? 2895 : 3375));
    m_messageText->setFont(QFont(QStringLiteral("宋体"), 12));
    m_messageText->setAcceptRichText(false);

    const int buttonTop = twips(remote ? 3120 : 3600);
    const QStringList captions = {QStringLiteral("&S 保存"), QStringLiteral("&Q 退出")};
    const int lefts[] = {twips(remote ? 2040 : 2160), twips(remote ? 3600 : 3720)};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        b->setGeometry(lefts[i], buttonTop, twips(1335), twips(375));
        b->setAutoDefault(false);
        if (i == 0)
            connect(b, &QPushButton::clicked, this, [this] { SaveMessages(report()); });
        else
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
    }
}

void FrmMessage::setReport(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_messageText->setPlainText(plain);
}

QString FrmMessage::report() const
{
    return m_messageText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void FrmMessage::SaveMessages(const QString &text)
{
    const QString folder = writableProgramFolder();
    QString error;
    if (MessageLog::SaveMessages(folder, text, QDateTime::currentDateTime(), &error))
        msgBox(QStringLiteral("报告列表保存在文件") + folder + MessageLog::fileName() + QStringLiteral("中"),
               MsgButtons::Ok, MsgIcon::Information, kTitle, this);
    else
        msgBox(error, MsgButtons::Ok, MsgIcon::Information, kTitle, this);
}

void installMessageListReporter()
{
    static MessageListReporter reporter;
    setMessageReporter(&reporter);
}

} // namespace korvel
