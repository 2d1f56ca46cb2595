#include "cataloguing/editor/ui/frmmessage.h"
#include "cataloguing/editor/messagelog.h"
#include "common/folders.h"
#include "common/messagereporter.h"
#include "common/ui/uiseam.h"

#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QTextEdit>

namespace korvel {

namespace {
constexpr int twips(int t) { return t / 15; }
const QString kTitle = QStringLiteral("操作提示");

class MessageListReporter : public MessageReporter {
public:
    FrmMessage::Variant variant = FrmMessage::Variant::CatDesk;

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
        FrmMessage form(nullptr, variant);
        form.setReport(text);
        ui().execDialog(&form);
    }
};
} // namespace

FrmMessage::FrmMessage(QWidget *parent, Variant variant)
    : QDialog(parent), m_messageText(new QTextEdit(this)), m_variant(variant)
{
    struct Layout {
        int width, height;
        QRect text;
        int buttonTop, buttonHeight, left0, left1;
    };
    const Layout layout = variant == Variant::RemoteDesk ? Layout{6870, 3570, {120, 120, 6615, 2895}, 3120, 375, 2040, 3600}
                          : variant == Variant::RecDesk  ? Layout{6855, 4875, {0, 0, 6855, 4215}, 4320, 495, 2160, 3720}
                                                         : Layout{7335, 4065, {120, 120, 7095, 3375}, 3600, 375, 2160, 3720};
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(variant == Variant::CatDesk ? QStringLiteral("信息清单") : QStringLiteral("报告清单"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(layout.width), twips(layout.height));

    m_messageText->setObjectName(QStringLiteral("messageText"));
    m_messageText->setGeometry(twips(layout.text.x()), twips(layout.text.y()), twips(layout.text.width()),
                               twips(layout.text.height()));
    m_messageText->setFont(QFont(QStringLiteral("宋体"), 12));
    m_messageText->setAcceptRichText(false);

    const QStringList captions = {variant == Variant::RecDesk ? QStringLiteral("&S 保存报告")
                                                              : QStringLiteral("&S 保存"),
                                  QStringLiteral("&Q 退出")};
    const int lefts[] = {twips(layout.left0), twips(layout.left1)};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        b->setGeometry(lefts[i], twips(layout.buttonTop), twips(1335), twips(layout.buttonHeight));
        b->setAutoDefault(false);
        if (i == 0)
            connect(b, &QPushButton::clicked, this, [this] {
                if (m_variant == Variant::RecDesk)
                    SaveReport(report());
                else
                    SaveMessages(report());
            });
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
    saved(MessageLog::SaveMessages(folder, text, QDateTime::currentDateTime(), &error), folder, error);
}

void FrmMessage::SaveReport(const QString &text)
{
    const QString folder = writableProgramFolder();
    QString error;
    saved(MessageLog::SaveReport(folder, text, &error), folder, error);
}

void FrmMessage::saved(bool ok, const QString &folder, const QString &error)
{
    if (ok)
        msgBox(QStringLiteral("报告列表保存在文件") + folder + MessageLog::fileName() + QStringLiteral("中"),
               MsgButtons::Ok, MsgIcon::Information, kTitle, this);
    else
        msgBox(error, MsgButtons::Ok, MsgIcon::Information, kTitle, this);
}

void installMessageListReporter(FrmMessage::Variant variant)
{
    static MessageListReporter reporter;
    reporter.variant = variant;
    setMessageReporter(&reporter);
}

} // namespace korvel
