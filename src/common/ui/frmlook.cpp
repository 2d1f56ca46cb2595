#include "common/ui/frmlook.h"
#include "common/brand.h"
#include "common/ui/brandlink.h"
#include "common/ui/commonresources.h"
#include "common/settings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShortcut>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace korvel {

namespace {
int px(int twips) { return qRound(twips / 15.0); }
const QColor kDarkBlue(0, 0, 128);
} // namespace

FrmLook::FrmLook(QWidget *parent) : QWidget(parent)
{
    initCommonResources();
    setObjectName(QStringLiteral("frmLook"));
    setWindowTitle(QString());
    const Brand brand = Brand::current();

    m_picture = new QWidget(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setAutoFillBackground(true);
    QPalette white = m_picture->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_picture->setPalette(white);
    m_picture->setMouseTracking(true);
    m_picture->installEventFilter(this);

    m_title = new QLabel(QStringLiteral("Korvel图书馆管理集成系统V4.1(专业版)"), m_picture);
    m_title->setObjectName(QStringLiteral("lMain"));
    QFont tf = m_title->font();
    tf.setPointSize(26);
    tf.setBold(true);
    m_title->setFont(tf);
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, tp.color(QPalette::Highlight));
    m_title->setPalette(tp);
    m_title->adjustSize();

    m_main = new QLabel(m_picture);
    m_main->setObjectName(QStringLiteral("imgMain"));
    m_main->setPixmap(QPixmap(QStringLiteral(":/korvel/common/main.png")));
    m_main->adjustSize();

    m_logo = new QLabel(m_picture);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setScaledContents(true);
    m_logo->setPixmap(QPixmap(QStringLiteral(":/korvel/common/logo.png")));
    m_logo->resize(px(720), px(720));

    m_brand = new QLabel(brand.brandWord, m_picture);
    m_brand->setObjectName(QStringLiteral("Label1"));
    QFont bf = m_brand->font();
    bf.setPointSize(20);
    bf.setBold(true);
    bf.setItalic(true);
    m_brand->setFont(bf);
    QPalette bp = m_brand->palette();
    bp.setColor(QPalette::WindowText, Qt::red);
    m_brand->setPalette(bp);
    m_brand->adjustSize();

    m_web = new BrandLink(BrandLink::Kind::Web, brand.web, m_picture);
    m_web->setObjectName(QStringLiteral("labWeb"));
    m_web->setNormalColor(kDarkBlue);
    m_web->adjustSize();
    m_mail = new BrandLink(BrandLink::Kind::Mail, brand.mail, m_picture);
    m_mail->setObjectName(QStringLiteral("labMail"));
    m_mail->setNormalColor(kDarkBlue);
    m_mail->adjustSize();

    m_check = new QCheckBox(QStringLiteral("启动时显示"), m_picture);
    m_check->setObjectName(QStringLiteral("Check1"));
    m_check->setChecked(true);
    m_check->setEnabled(false);
    QFont cf = m_check->font();
    cf.setUnderline(true);
    m_check->setFont(cf);
    QPalette cp = m_check->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        cp.setColor(g, QPalette::WindowText, QColor(0, 128, 0));
    m_check->setPalette(cp);
    m_check->adjustSize();

    resize(px(12000), px(8000));
    layOut();
}

QMdiSubWindow *FrmLook::showIn(QMdiArea *area)
{
    auto *look = new FrmLook;
    QMdiSubWindow *sub = area->addSubWindow(look, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(QString());
    sub->showMaximized();
    // Behind every other child: when it comes to the front, it goes back
    // once the activation (which raises it) is over.
    QObject::connect(area, &QMdiArea::subWindowActivated, sub, [area, sub](QMdiSubWindow *w) {
        if (w == sub && area->subWindowList().size() > 1)
            QTimer::singleShot(0, sub, [sub] { sub->lower(); });
    });
    return sub;
}

QMdiSubWindow *FrmLook::showClosableIn(QMdiArea *area, const QString &programName)
{
    QMdiSubWindow *sub = showIn(area);
    auto *look = static_cast<FrmLook *>(sub->widget());
    look->m_check->setEnabled(true);
    look->m_check->setChecked(false);
    QObject::connect(look->m_check, &QCheckBox::clicked, look, [programName](bool on) {
        saveSetting(programName, QStringLiteral("SystemInf"), QStringLiteral("IfLoad"),
                    on ? QStringLiteral("True") : QStringLiteral("False"));
    });
    look->m_ok = new QPushButton(QStringLiteral("确定"), look->m_picture);
    look->m_ok->setObjectName(QStringLiteral("cmOK"));
    look->m_ok->setDefault(true);
    look->m_ok->adjustSize();
    QObject::connect(look->m_ok, &QPushButton::clicked, sub, &QWidget::close);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                    QKeySequence(Qt::Key_Escape)}) {
        auto *shortcut = new QShortcut(key, look, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, look->m_ok, &QPushButton::click);
    }
    look->m_ok->show();
    look->layOut();
    return sub;
}

void FrmLook::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

bool FrmLook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::MouseMove) {
        m_web->reset();
        m_mail->reset();
    }
    return QWidget::eventFilter(watched, event);
}

// The places of the controls, in the order given; each step works on what
// the previous ones left.
void FrmLook::layOut()
{
    m_picture->setGeometry(0, 0, width(), height());
    const int w = m_picture->width();
    const int h = m_picture->height();
    m_title->move((w - m_title->width()) / 2, px(1200));
    m_main->move(px(200), h - m_main->height() - px(200));
    // The check box sits at the bottom; the links stay 5880 twips down, or
    // 200 twips above the check box where the window is too short for
    // that (a main window that opens at its designed size), so that the
    // check box is never drawn over the links and the logo above them.
    const int checkTop = h - m_check->height() - px(200);
    int linkTop = std::min(px(5880), checkTop - px(200) - m_web->height());
    if (m_ok) {
        m_ok->move(w - m_ok->width() - px(200), h - m_ok->height() - px(200));
        linkTop = m_ok->y() - m_web->height() - px(300);
    }
    m_web->move(w - m_web->width() - px(220), linkTop);
    m_mail->move(m_web->x() - m_mail->width() - px(300), m_web->y());
    m_check->move(m_mail->x(), checkTop);
    m_logo->move(m_mail->x(), m_mail->y() - px(200) - m_logo->height());
    m_brand->move(m_logo->x() + m_logo->width(), m_mail->y() - px(200) - m_brand->height());
}

} // namespace korvel
