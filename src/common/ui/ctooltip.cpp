#include "common/ui/ctooltip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QWidget>

namespace korvel {

namespace {
// The label that QToolTip shows, to give it this object's looks.
QLabel *shownTipLabel()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets)
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            return qobject_cast<QLabel *>(w);
    return nullptr;
}
} // namespace

cTooltip::cTooltip(QObject *parent) : QObject(parent) {}

cTooltip::~cTooltip()
{
    for (const Tool &t : std::as_const(m_tools))
        if (t.ctrl)
            t.ctrl->removeEventFilter(this);
}

bool cTooltip::Create(QWidget *frm)
{
    if (m_created)
        return true;
    if (!frm)
        return false;
    m_form = frm;
    // Tips show even while the form's window is not the active one.
    frm->setAttribute(Qt::WA_AlwaysShowToolTips);
    frm->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    const QPalette p = QToolTip::palette();
    m_back = p.color(QPalette::ToolTipBase);
    m_fore = p.color(QPalette::ToolTipText);
    m_created = true;
    return true;
}

int cTooltip::find(const QWidget *ctrl) const
{
    for (int i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].ctrl == ctrl)
            return i;
    return -1;
}

void cTooltip::forget(QObject *ctrl)
{
    for (int i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].ctrl.isNull() || m_tools[i].ctrl == ctrl)
            m_tools.removeAt(i--);
}

bool cTooltip::AddTool(QWidget *ctrl, const QString &sText)
{
    if (!m_created || !ctrl || find(ctrl) >= 0)
        return false;
    const QString text = sText.isEmpty() ? QStringLiteral("Tool%1").arg(ToolCount() + 1) : sText;
    m_tools.append({ctrl, text});
    ctrl->installEventFilter(this);
    connect(ctrl, &QObject::destroyed, this, &cTooltip::forget);
    return true;
}

bool cTooltip::RemoveTool(QWidget *ctrl)
{
    if (!m_created)
        return false;
    const int i = find(ctrl);
    if (i < 0 || !ctrl)
        return false;
    ctrl->removeEventFilter(this);
    disconnect(ctrl, &QObject::destroyed, this, &cTooltip::forget);
    m_tools.removeAt(i);
    return true;
}

int cTooltip::ToolCount() const { return m_created ? int(m_tools.size()) : 0; }

QString cTooltip::ToolText(QWidget *ctrl) const
{
    if (!m_created)
        return QString();
    const int i = find(ctrl);
    return i < 0 ? QString() : m_tools[i].text;
}

void cTooltip::setToolText(QWidget *ctrl, const QString &text)
{
    if (!m_created)
        return;
    const int i = find(ctrl);
    if (i < 0)
        return;
    m_tools[i].text = text;
    // A tip on show follows its new text at once, as a row tip does while
    // the mouse moves over a grid.
    if (QToolTip::isVisible() && ctrl->underMouse()) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, ctrl, QRect(), m_autoPop);
    }
}

QColor cTooltip::BackColor() const { return m_created ? m_back : QColor(); }
void cTooltip::setBackColor(const QColor &c) { if (m_created) m_back = c; }
QColor cTooltip::ForeColor() const { return m_created ? m_fore : QColor(); }
void cTooltip::setForeColor(const QColor &c) { if (m_created) m_fore = c; }

int cTooltip::DelayTime(int dwType) const
{
    if (!m_created)
        return 0;
    switch (dwType & 3) {
    case 1: return m_reshow;
    case 2: return m_autoPop;
    default: return m_initial;
    }
}

void cTooltip::setDelayTime(int dwType, int milliseconds)
{
    if (!m_created)
        return;
    switch (dwType & 3) {
    case 0:
        m_initial = milliseconds;
        m_autoPop = milliseconds * 10;
        m_reshow = milliseconds / 5;
        break;
    case 1: m_reshow = milliseconds; break;
    case 2: m_autoPop = milliseconds; break;
    case 3: m_initial = milliseconds; break;
    }
}

int cTooltip::Margin(int dwType) const
{
    if (!m_created)
        return 0;
    switch (dwType) {
    case 0: return m_margins.left();
    case 1: return m_margins.top();
    case 2: return m_margins.right();
    case 3: return m_margins.bottom();
    default: return 0;
    }
}

void cTooltip::setMargin(int dwType, int pixels)
{
    if (!m_created)
        return;
    switch (dwType) {
    case 0: m_margins.setLeft(pixels); break;
    case 1: m_margins.setTop(pixels); break;
    case 2: m_margins.setRight(pixels); break;
    case 3: m_margins.setBottom(pixels); break;
    default: break;
    }
}

int cTooltip::MaxTipWidth() const { return m_created ? m_maxWidth : 0; }

void cTooltip::setMaxTipWidth(int pixels)
{
    if (m_created)
        m_maxWidth = pixels > 0 ? qint16(pixels) : -1;
}

bool cTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !m_created)
        return QObject::eventFilter(watched, event);
    auto *ctrl = qobject_cast<QWidget *>(watched);
    const int i = find(ctrl);
    if (i < 0)
        return QObject::eventFilter(watched, event);
    const QString text = m_tools[i].text;
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, ctrl, QRect(), m_autoPop);
    if (QLabel *label = shownTipLabel()) {
        QPalette p = label->palette();
        p.setColor(QPalette::ToolTipBase, m_back);
        p.setColor(QPalette::ToolTipText, m_fore);
        p.setColor(QPalette::Window, m_back);
        p.setColor(QPalette::WindowText, m_fore);
        label->setPalette(p);
        label->setContentsMargins(m_margins);
        label->setMaximumWidth(m_maxWidth > 0 ? m_maxWidth : QWIDGETSIZE_MAX);
        label->setWordWrap(m_maxWidth > 0);
        label->adjustSize();
    }
    return true;
}

} // namespace korvel
