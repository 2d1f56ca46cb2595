#include "common/ui/brandlink.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QUrl>

namespace korvel {

BrandLink::BrandLink(Kind kind, const QString &address, QWidget *parent)
    : QLabel(address, parent), m_kind(kind), m_address(address.trimmed()),
      m_normal(palette().color(QPalette::WindowText))
{
    setCursor(Qt::PointingHandCursor);
}

void BrandLink::setNormalColor(const QColor &color)
{
    m_normal = color;
    if (!m_hot)
        paint(color, false);
}

void BrandLink::reset()
{
    m_hot = false;
    paint(m_normal, false);
}

void BrandLink::paint(const QColor &color, bool underline)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

void BrandLink::activate()
{
    WaitCursor busy;
    bool ok = false;
    if (m_kind == Kind::Web) {
        const QUrl url = QUrl::fromUserInput(m_address);
        const QString scheme = url.scheme().toLower();
        ok = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
             && ui().openUrl(url);
    } else {
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(m_address);
        if (!m_address.isEmpty() && !m_address.contains(QLatin1Char('?')))
            ui().openUrl(url);
        ok = true;
    }
    busy.release();
    if (!ok)
        msgBox(QStringLiteral("浏览器没有正确安装或其它错误。"), MsgButtons::Ok, m_failureIcon,
               m_failureTitle, this);
}

void BrandLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        activate();
    QLabel::mousePressEvent(event);
}

void BrandLink::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    paint(Qt::red, true);
    QLabel::enterEvent(event);
}

} // namespace korvel
