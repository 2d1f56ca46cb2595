#include "common/ui/errmessagefrm.h"
#include "common/brand.h"
#include "common/ui/brandlink.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvel {

ErrMessageFrm::ErrMessageFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("errMessageFrm"));
    setWindowTitle(QStringLiteral("系统帮助信息"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    const Brand brand = Brand::current();

    auto *title = new QLabel(QStringLiteral("操作失败！"), this);
    title->setObjectName(QStringLiteral("labTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSize(22);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: red"));

    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    auto *l4 = label(QStringLiteral("Label1_4"), QStringLiteral("请检查您的操作是否正确；否则请检查系统和网络！"));
    auto *l0 = label(QStringLiteral("Label1_0"),
                     QStringLiteral("问题严重可请贵单位技术员协助解决或者与【%1】联系！").arg(brand.maker));
    auto *l5 = label(QStringLiteral("Label1_5"), QStringLiteral("对于由于此给你带来的工作上的不便，我们表示歉意！"));

    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *contact = new QHBoxLayout(frame1);
    m_web = new BrandLink(BrandLink::Kind::Web, brand.web, frame1);
    m_web->setFailureBox(MsgIcon::Information, QStringLiteral("操作提示"));
    m_web->setObjectName(QStringLiteral("labWeb"));
    contact->addWidget(m_web);
    contact->addWidget(new QLabel(brand.mail, frame1));
    contact->addWidget(new QLabel(brand.telephone, frame1));

    auto *frame2 = new QGroupBox(QStringLiteral("错误详细信息如下"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    m_text = new QTextEdit(frame2);
    m_text->setObjectName(QStringLiteral("textErrMessage"));
    m_text->setAcceptRichText(false);
    auto *f2 = new QVBoxLayout(frame2);
    f2->addWidget(m_text);

    auto *ok = new QPushButton(QStringLiteral("确定(&Q)"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same

    auto *v = new QVBoxLayout(this);
    v->addWidget(title);
    v->addWidget(l4);
    v->addWidget(l0);
    v->addWidget(l5);
    v->addWidget(frame1);
    v->addWidget(frame2, 1);
    v->addWidget(ok, 0, Qt::AlignRight);
    resize(480, 360);
}

void ErrMessageFrm::setMessage(const QString &text) { m_text->setPlainText(text); }

QString ErrMessageFrm::message() const { return m_text->toPlainText(); }

} // namespace korvel
