#pragma once
#include <QDialog>

namespace korvel {

class BrandLink;

// The About box ("关于系统"): the maker, the product title, the web and mail
// links and the support numbers, all from the brand settings. Command1 and
// Esc close it. Shown modal through the seam (showModal) or modeless.
class AboutFrm : public QDialog {
    Q_OBJECT
public:
    explicit AboutFrm(QWidget *parent = nullptr);

    // Shows a new About box modally through the seam and deletes it after.
    static void showModal(QWidget *parent);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    BrandLink *m_web;
    BrandLink *m_mail;
};

} // namespace korvel
