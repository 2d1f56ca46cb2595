#include "common/ui/linklabel.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QMouseEvent>
#include <QUrl>

namespace korvel {

LinkLabel::LinkLabel(const QString &text, const QString &target, QWidget *parent)
    : QLabel(text, parent), m_target(target)
{
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::setNormalColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

void LinkLabel::activate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QUrl url = QUrl::fromUserInput(m_target);
    if (m_target.contains(QLatin1Char('@')) && !m_target.contains(QLatin1Char(':')))
        url = QUrl(QStringLiteral("mailto:") + m_target);
    const bool ok = ui().openUrl(url);
    QApplication::restoreOverrideCursor();
    if (!ok)
        msgBox(QStringLiteral("浏览器没有正确安装或其它错误。"), MsgButtons::Ok, MsgIcon::Information,
               m_failureTitle, this);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        activate();
    QLabel::mousePressEvent(event);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    setNormalColor(Qt::red);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QLabel::enterEvent(event);
}

} // namespace korvel
