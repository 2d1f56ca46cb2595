#include "circulation/readers/ui/updateall.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::circulation {

namespace {
constexpr int px(int twips) { return twips / 15; }
}

UpdateAll::UpdateAll(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("updateAll"));
    setWindowTitle(QStringLiteral("批量修改，请慎重！！！"));
    setFixedSize(px(5400), px(1900));

    m_frame = new QGroupBox(QStringLiteral("批量修改"), this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setGeometry(px(120), px(60), px(5160), px(1020));
    m_text = new QLineEdit(m_frame);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setGeometry(px(150), px(420), px(4860), px(400));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    f.setBold(true);
    m_text->setFont(f);
    m_text->setStyleSheet(QStringLiteral("color: red"));

    auto *ok = new QPushButton(QStringLiteral("确定(&G)"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(px(2520), px(1260), px(1215), px(405));
    auto *cancel = new QPushButton(QStringLiteral("取消(&Q)"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(px(3960), px(1260), px(1215), px(405));
    connect(ok, &QPushButton::clicked, this, &UpdateAll::Command1_Click);
    connect(cancel, &QPushButton::clicked, this, &UpdateAll::Command2_Click);
}

void UpdateAll::setPrompt(const QString &caption) { m_frame->setTitle(caption); }

QString UpdateAll::text() const { return result() == QDialog::Accepted ? m_text->text() : QString(); }

void UpdateAll::Command1_Click()
{
    if (m_text->text().trimmed().isEmpty()) {
        m_text->setFocus();
        return;
    }
    accept();
}

void UpdateAll::Command2_Click()
{
    m_text->clear();
    reject();
}

void UpdateAll::closeEvent(QCloseEvent *event)
{
    m_text->clear();
    QDialog::closeEvent(event);
}

} // namespace korvel::circulation
