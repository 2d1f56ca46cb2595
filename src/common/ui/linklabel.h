#pragma once
#include <QLabel>

namespace korvel {

// A label that opens a web or mail address through the seam. Under the mouse
// its text turns red and underlined (and stays so). When the desktop cannot
// open it the label shows failureMessage with failureTitle.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString &text, const QString &target, QWidget *parent = nullptr);
    void setTarget(const QString &target) { m_target = target; }
    QString target() const { return m_target; }
    void setFailureTitle(const QString &title) { m_failureTitle = title; }
    void setNormalColor(const QColor &c);

    // Opens the target, as a click does.
    void activate();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    QString m_target;
    QString m_failureTitle = QStringLiteral("操作提示");
};

} // namespace korvel
