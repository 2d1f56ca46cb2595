#include "common/ui/aboutfrm.h"
#include "common/brand.h"
#include "common/ui/brandlink.h"
#include "common/ui/commonresources.h"
#include "common/ui/uiseam.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace korvel {

namespace {
int px(int twips) { return qRound(twips / 15.0); }

QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
}
} // namespace

AboutFrm::AboutFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    initCommonResources();
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("关于系统"));
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, QColor(255, 192, 192));
    setPalette(bg);
    setMouseTracking(true);
    const Brand brand = Brand::current();

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("imgBanner"));
    banner->setScaledContents(true);
    banner->setPixmap(QPixmap(QStringLiteral(":/korvel/common/banner.png")));
    banner->setGeometry(0, 0, px(7200), px(840));

    auto *side = new QLabel(this);
    side->setObjectName(QStringLiteral("imgSide"));
    side->setPixmap(QPixmap(QStringLiteral(":/korvel/common/side.png")));
    side->setGeometry(px(120), px(1000), px(1680), px(2400));

    QLabel *maker = label(this, QStringLiteral("labMaker"), brand.maker, px(1920), px(1000));
    QFont mf = maker->font();
    mf.setBold(true);
    mf.setPointSize(12);
    maker->setFont(mf);
    QPalette mp = maker->palette();
    mp.setColor(QPalette::WindowText, Qt::red);
    maker->setPalette(mp);
    maker->adjustSize();

    QLabel *product = label(this, QStringLiteral("labProduct"),
                            QStringLiteral("【Korvel图书馆管理系统4.1】"), px(1920), px(1440));
    QFont pf(QStringLiteral("楷体"));
    pf.setPointSize(18);
    pf.setBold(true);
    product->setFont(pf);
    product->adjustSize();

    const QColor normal = palette().color(QPalette::ButtonText);
    label(this, QStringLiteral("labWebCaption"), QStringLiteral("World Wide Web："), px(1920), px(2280));
    m_web = new BrandLink(BrandLink::Kind::Web, brand.web, this);
    m_web->setObjectName(QStringLiteral("labWeb"));
    m_web->setNormalColor(normal);
    m_web->move(px(3600), px(2280));
    m_web->adjustSize();

    label(this, QStringLiteral("labMailCaption"), QStringLiteral("E_mail： "), px(1920), px(2640));
    m_mail = new BrandLink(BrandLink::Kind::Mail, brand.mail, this);
    m_mail->setObjectName(QStringLiteral("labMail"));
    m_mail->setNormalColor(normal);
    m_mail->move(px(3600), px(2640));
    m_mail->adjustSize();

    label(this, QStringLiteral("labSupportCaption"), QStringLiteral("技术支持："), px(1920), px(3000));
    label(this, QStringLiteral("labSupport"),
          QStringLiteral("电话：%1  传真：%2").arg(brand.telephone, brand.fax), px(3600), px(3000));

    // The box is as wide as designed, or wider when a brand setting (a long
    // number or address) would otherwise be cut at its right edge.
    int width = px(7200);
    for (const QLabel *l : findChildren<QLabel *>())
        if (l != banner)
            width = qMax(width, l->geometry().right() + 1 + px(240));
    banner->resize(width, banner->height());

    auto *ok = new QPushButton(QStringLiteral(" 确定( &Q ) "), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(width - px(1560), px(3480), px(1320), px(420));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(width, px(4080));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void AboutFrm::showModal(QWidget *parent)
{
    AboutFrm about(parent);
    ui().execDialog(&about);
}

void AboutFrm::mouseMoveEvent(QMouseEvent *event)
{
    m_web->reset();
    m_mail->reset();
    QDialog::mouseMoveEvent(event);
}

} // namespace korvel
