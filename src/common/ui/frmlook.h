#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

namespace korvel {

class BrandLink;

// The start-up picture: the background child window of every work
// program's main window. It fills the window, carries the product title,
// the main picture, the maker's logo, brand word, web and mail links and
// the (shown-only) "启动时显示" box, and keeps their places on every resize.
class FrmLook : public QWidget {
    Q_OBJECT
public:
    explicit FrmLook(QWidget *parent = nullptr);

    // Adds the start-up picture to a main window's document area as a
    // maximised child without caption or frame, kept behind every other
    // child window. The area owns it.
    static QMdiSubWindow *showIn(QMdiArea *area);

    // The same picture with the button "确定" (cmOK: Enter and Esc press it),
    // which closes it, and a working "启动时显示" box, clear at first, that
    // writes "True" or "False" to the key "IfLoad" of section "SystemInf"
    // under the program's name (the record-file program's picture).
    static QMdiSubWindow *showClosableIn(QMdiArea *area, const QString &programName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();

    QWidget *m_picture;
    QLabel *m_title;
    QLabel *m_main;
    QLabel *m_logo;
    QLabel *m_brand;
    BrandLink *m_web;
    BrandLink *m_mail;
    QCheckBox *m_check;
    QPushButton *m_ok = nullptr;
};

} // namespace korvel
