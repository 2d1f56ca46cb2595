#pragma once
#include <QColor>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace korvel {

// Ordinary (not balloon) tooltips of one form: tips attached to the form's
// controls, one tool per control, shown through QToolTip with this object's
// colours, margins, width limit and display time. A tip with an empty text
// does not show. Every member does nothing before a successful Create, and
// getters then return 0, false or "". Releasing the object removes its tips.
class cTooltip : public QObject {
    Q_OBJECT
public:
    explicit cTooltip(QObject *parent = nullptr);
    ~cTooltip() override;

    // Makes the tooltips of the form frm, shown even while its window is
    // not active; true when they exist, including when an earlier call made
    // them.
    bool Create(QWidget *frm);
    // True after a successful Create (the tooltip "window" exists).
    bool isCreated() const { return m_created; }

    // Registers a tip for ctrl with sText, or "Tool" + (ToolCount() + 1) when
    // sText is empty. False when not created, ctrl is null or already has a tool.
    bool AddTool(QWidget *ctrl, const QString &sText = QString());
    // Removes ctrl's tool; false when not created or ctrl has none.
    bool RemoveTool(QWidget *ctrl);
    // The number of tools.
    int ToolCount() const;
    // The tip text of ctrl's tool; "" when it has none.
    QString ToolText(QWidget *ctrl) const;
    // Replaces the tip text of ctrl's tool (nothing when it has none); an
    // empty text hides the tip.
    void setToolText(QWidget *ctrl, const QString &text);

    // Background and text colour of the tips (invalid colour before Create).
    QColor BackColor() const;
    void setBackColor(const QColor &c);
    QColor ForeColor() const;
    void setForeColor(const QColor &c);

    // Delays in milliseconds; dwType & 3 selects 0 automatic (sets all three
    // from the initial delay), 1 reshow, 2 auto-pop (how long a tip stays),
    // 3 initial. Qt decides the initial delay itself (the platform's wake-up
    // delay); the value is kept for readers.
    int DelayTime(int dwType) const;
    void setDelayTime(int dwType, int milliseconds);

    // The margin of one side in pixels: 0 left, 1 top, 2 right, 3 bottom;
    // any other dwType reads 0 and changes nothing.
    int Margin(int dwType) const;
    void setMargin(int dwType, int pixels);

    // The widest a tip may be in pixels; -1 when unlimited. Setting 0 or less
    // removes the limit.
    int MaxTipWidth() const;
    void setMaxTipWidth(int pixels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tool {
        QPointer<QWidget> ctrl;
        QString text;
    };
    int find(const QWidget *ctrl) const;
    void forget(QObject *ctrl);

    bool m_created = false;
    QPointer<QWidget> m_form;
    QList<Tool> m_tools;
    QColor m_back;
    QColor m_fore;
    int m_initial = 500;
    int m_autoPop = 5000;
    int m_reshow = 100;
    QMargins m_margins;
    int m_maxWidth = -1;
};

} // namespace korvel
