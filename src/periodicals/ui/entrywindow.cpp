#include "periodicals/ui/entrywindow.h"
#include "periodicals/ui/entrykeys.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace korvel::periodicals {

PeriodicalEntryWindow::PeriodicalEntryWindow(const QString &mode, const QString &objectName, int widthTwips,
                                             int heightTwips, QWidget *parent)
    : QWidget(parent, Qt::Window), m_mode(mode)
{
    setObjectName(objectName);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(widthTwips / 15, heightTwips / 15);
    m_keys = new EntryKeys(this);
}

bool PeriodicalEntryWindow::save(bool addMore)
{
    if (!writeEntry())
        return false;
    if (addMore)
        readyForMore();
    else
        close();
    return true;
}

QHBoxLayout *PeriodicalEntryWindow::makeButtons(const QString &prefix, const QString &closeCaption)
{
    const QString captions[3] = {QStringLiteral("&A 保存增加"), QStringLiteral("&S  保存"), closeCaption};
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(captions[i], this);
        m_buttons[i]->setObjectName(prefix + QString::number(i));
        row->addWidget(m_buttons[i]);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { save(true); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { save(false); });
    connect(m_buttons[2], &QPushButton::clicked, this, &QWidget::close);
    return row;
}

QToolButton *PeriodicalEntryWindow::makeTitleListButton(const QString &objectName, const QString &text,
                                                        const QString &tip)
{
    m_list = new QToolButton(this);
    m_list->setObjectName(objectName);
    m_list->setText(text);
    m_list->setToolTip(tip);
    connect(m_list, &QToolButton::clicked, this, &PeriodicalEntryWindow::showTitleList);
    auto *altF1 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F1), this);
    connect(altF1, &QShortcut::activated, this, &PeriodicalEntryWindow::showTitleList);
    return m_list;
}

void PeriodicalEntryWindow::stop(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("操作提示"), this);
}

void PeriodicalEntryWindow::refuseOrFail(const QString &refusal, const QString &error)
{
    if (error.isEmpty())
        stop(refusal);
    else
        unexpectedErrorCritical(error, this);
}

QString PeriodicalEntryWindow::currentYear()
{
    return QString::number(SubLib::GetServerDate().date().year());
}

void PeriodicalEntryWindow::closeEvent(QCloseEvent *event)
{
    m_mode.clear();
    m_editId = 0;
    QWidget::closeEvent(event);
}

} // namespace korvel::periodicals
