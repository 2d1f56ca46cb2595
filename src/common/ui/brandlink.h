#pragma once
#include <QColor>
#include <QLabel>

#include "common/ui/uiseam.h"

namespace korvel {

// A link label of the start-up picture and the About box: the maker's web
// or mail address. Under the mouse its text turns red and underlined;
// reset() gives it back its normal colour. A click opens the address with
// the desktop's program while the pointer shows the hourglass.
class BrandLink : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Web, Mail };
    BrandLink(Kind kind, const QString &address, QWidget *parent = nullptr);

    // The message box of a web address that cannot be opened (the error-detail
    // window uses information / "操作提示").
    void setFailureBox(MsgIcon icon, const QString &title)
    {
        m_failureIcon = icon;
        m_failureTitle = title;
    }
    // The colour the text has when the mouse is elsewhere.
    void setNormalColor(const QColor &color);
    // Back to the normal colour, not underlined.
    void reset();
    // Opens the address, as a click does. Only http and https addresses are
    // opened for the web label, so a setting cannot make it start a program
    // or open a local file; a web address that cannot be opened shows
    // "浏览器没有正确安装或其它错误。" (by default critical, "登录错误"). A mail that cannot be
    // started shows nothing.
    void activate();
    bool isHot() const { return m_hot; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void paint(const QColor &color, bool underline);

    Kind m_kind;
    QString m_address;
    QColor m_normal;
    bool m_hot = false;
    MsgIcon m_failureIcon = MsgIcon::Critical;
    QString m_failureTitle = QStringLiteral("登录错误");
};

} // namespace korvel
