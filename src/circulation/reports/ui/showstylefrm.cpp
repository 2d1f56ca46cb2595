#include "circulation/reports/ui/showstylefrm.h"

#include "circulation/reports/overdue.h"
#include "circulation/reports/ui/cqlistfrm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvel {

ShowStyleFrm::ShowStyleFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ShowStyleFrm"));
    setWindowTitle(QStringLiteral("催还单打印设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);

    auto *frame = new QGroupBox(this);
    m_personal = new QRadioButton(QStringLiteral("个人催还单"), frame);
    m_personal->setObjectName(QStringLiteral("Option1_0"));
    m_collective = new QRadioButton(QStringLiteral("集体催还单"), frame);
    m_collective->setObjectName(QStringLiteral("Option1_1"));
    m_label = new QLabel(frame);
    m_label->setObjectName(QStringLiteral("Label1"));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Highlight));
    m_label->setPalette(pal);
    for (QWidget *w : {static_cast<QWidget *>(m_personal), static_cast<QWidget *>(m_collective),
                       static_cast<QWidget *>(m_label)})
        w->setFont(font);
    auto *options = new QVBoxLayout(frame);
    auto *row = new QHBoxLayout;
    row->addWidget(m_personal);
    row->addWidget(m_collective);
    options->addLayout(row);
    options->addWidget(m_label);

    auto *ok = new QPushButton(QStringLiteral("&N 下一步"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&C 取 消"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    m_personal->setChecked(true);
    followChoice();
    connect(m_personal, &QRadioButton::toggled, this, [this] { followChoice(); });
    connect(ok, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    setFixedSize(sizeHint());
}

void ShowStyleFrm::followChoice()
{
    m_label->setText(m_collective->isChecked() ? QStringLiteral("针对某个单位打印催还单")
                                               : QStringLiteral("针对某个读者打印催还单"));
}

void ShowStyleFrm::CmdOK_Click()
{
    CQListFrm::GroupKey = m_collective->isChecked() ? circulation::kCollectiveNotices
                                                    : circulation::kPersonalNotices;
    m_chosen = true;
    accept();
}

void ShowStyleFrm::CmdCancel_Click()
{
    reject();
}

void ShowStyleFrm::done(int result)
{
    // Esc, the close box and "&C 取 消" all leave no style, so a style
    // chosen before never prints by accident.
    if (!m_chosen)
        CQListFrm::GroupKey.clear();
    QDialog::done(result);
}

} // namespace korvel
