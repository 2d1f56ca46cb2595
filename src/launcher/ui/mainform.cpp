#include "launcher/ui/mainform.h"
#include "common/connectionstring.h"
#include "launcher/launcherprograms.h"
#include "common/globals.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace korvel {

namespace {

constexpr int px(int twips) { return (twips + 7) / 15; }

const QString kCaption = QStringLiteral("Korvel图书馆管理集成系统V4.1");
const QString kLauncherTitle = QStringLiteral("Korvel图书馆管理集成系统");

// A plain drawn icon for a tile: a coloured disc with the caption's first character.
QPixmap tileIcon(int index, const QString &caption)
{
    static const QColor colours[] = {QColor(0xd9, 0x53, 0x4f), QColor(0x33, 0x7a, 0xb7), QColor(0x5c, 0xb8, 0x5c),
                                     QColor(0xf0, 0xad, 0x4e), QColor(0x6f, 0x42, 0xc1), QColor(0x17, 0xa2, 0xb8),
                                     QColor(0x6c, 0x75, 0x7d)};
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[index % 7]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 30, 30);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, caption.left(1));
    return pm;
}

QPixmap backgroundPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0xd6, 0xe4, 0xf5));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 28, size.width(), 40), Qt::AlignCenter, kLauncherTitle);
    return pm;
}

// One tile: an icon over a caption.
QFrame *makeTile(QWidget *parent, const QString &name, const QString &iconName, const QString &captionName,
                 const QPixmap &icon, const QString &caption, QLabel **iconOut, QLabel **captionOut)
{
    auto *tile = new QFrame(parent);
    tile->setObjectName(name);
    tile->setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(tile);
    lay->setContentsMargins(1, 3, 1, 1);
    lay->setSpacing(1);
    auto *img = new QLabel(tile);
    img->setObjectName(iconName);
    img->setPixmap(icon);
    img->setAlignment(Qt::AlignCenter);
    auto *lab = new QLabel(caption, tile);
    lab->setObjectName(captionName);
    lab->setAlignment(Qt::AlignCenter);
    QFont f = lab->font();
    f.setPixelSize(11);
    lab->setFont(f);
    lay->addWidget(img);
    lay->addWidget(lab);
    *iconOut = img;
    *captionOut = lab;
    return tile;
}

void setBackground(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

} // namespace

MainForm::MainForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_folder(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("MainForm"));
    // Fixed at its design size in the normal state; the user cannot resize it.
    const QSize size(px(7455), px(4395));
    setFixedSize(size);

    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("Image1"));
    m_background->setGeometry(QRect(QPoint(0, 0), size));
    m_background->setPixmap(backgroundPicture(size));
    m_background->setMouseTracking(true);
    m_background->installEventFilter(this);

    for (const LauncherProgram &p : launcherPrograms()) {
        const int i = p.index;
        const QPoint at(px(120 + (p.position - 1) * 1060), px(1320));
        const QSize tileSize(px(855), px(855));
        QLabel *icon = nullptr;
        QLabel *caption = nullptr;
        m_plain[i] = makeTile(this, QStringLiteral("Picture1_%1").arg(i), QStringLiteral("Image2_%1").arg(i),
                              QStringLiteral("Lab1_%1").arg(i), tileIcon(i, p.caption), p.caption, &icon, &caption);
        m_plain[i]->setGeometry(QRect(at, tileSize));
        setBackground(m_plain[i], Qt::white);
        m_plain[i]->setMouseTracking(true);
        m_plain[i]->installEventFilter(this);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);

        m_raised[i] = makeTile(this, QStringLiteral("Picture2_%1").arg(i), QStringLiteral("Image3_%1").arg(i),
                               QStringLiteral("Lab2_%1").arg(i), tileIcon(i, p.caption), p.caption,
                               &m_raisedIcon[i], &m_raisedCaption[i]);
        m_raised[i]->setGeometry(QRect(at - QPoint(px(75), px(75)), tileSize));
        m_raised[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        m_raised[i]->setLineWidth(2);
        setBackground(m_raised[i], palette().color(QPalette::ToolTipBase));
        m_raised[i]->setCursor(Qt::PointingHandCursor);
        QPalette blue = m_raisedCaption[i]->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        m_raisedCaption[i]->setPalette(blue);
        for (QWidget *w : {static_cast<QWidget *>(m_raised[i]), static_cast<QWidget *>(m_raisedIcon[i]),
                           static_cast<QWidget *>(m_raisedCaption[i])})
            w->installEventFilter(this);
        m_raisedIcon[i]->setMouseTracking(true);
        m_raised[i]->hide();
    }

    m_settings = new QLabel(this);
    m_settings->setObjectName(QStringLiteral("Image4"));
    m_settings->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(16, 16));
    m_settings->setGeometry(4, 4, 18, 18);
    m_settings->setCursor(Qt::PointingHandCursor);
    m_settings->setToolTip(QStringLiteral("单击此处重新设置连接数据库信息"));
    m_settings->installEventFilter(this);

    m_about = new QLabel(QStringLiteral("关于..."), this);
    m_about->setObjectName(QStringLiteral("Label2"));
    QPalette white = m_about->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_about->setPalette(white);
    m_about->adjustSize();
    m_about->move(size.width() - m_about->width() - 8, 4);
    m_about->setCursor(Qt::PointingHandCursor);
    m_about->installEventFilter(this);

    // Load: the caption names the database when the setting has one.
    QString caption = kCaption;
    if (!gDatabaseName.isEmpty())
        caption += QStringLiteral("-----当前数据库：")
            + databasePlace(isEmbeddedSetting(gConnectionString), gServerName, gDatabaseName);
    setWindowTitle(caption);

    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void MainForm::raiseTile(int index)
{
    for (int j = 0; j < 7; ++j) {
        if (j == index) {
            setBackground(m_plain[j], palette().color(QPalette::Highlight));
            m_raised[j]->show();
            m_raised[j]->raise();
        } else if (index >= 0 || m_raised[j]->isVisible()) {
            setBackground(m_plain[j], Qt::white);
            m_raised[j]->hide();
        }
    }
}

int MainForm::raisedTile() const
{
    for (int j = 0; j < 7; ++j)
        if (!m_raised[j]->isHidden())
            return j;
    return -1;
}

bool MainForm::startProgram(int index)
{
    if (index < 0 || index >= launcherPrograms().size())
        return false;
    const LauncherProgram &p = launcherPrograms().at(index);
    const QString path = launcherProgramPath(m_folder, p);
    WaitCursor busy;
    // Path and argument go apart, so a folder with blanks starts as well.
    const QFileInfo file(path);
    const bool started = file.isFile() && file.isExecutable()
        && ui().startDetached(path, {kLauncherArgument}, m_folder);
    busy.release();
    if (!started)
        msgBox(p.failMessage, MsgButtons::Ok, MsgIcon::Information, kLauncherTitle, this);
    return started;
}

void MainForm::Image4_Click()
{
    SubLib::ShowConnectionDialog(this);
}

void MainForm::Label2_Click()
{
    AboutFrm::showModal(this);
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::MouseMove) {
        if (watched == m_background) {
            raiseTile(-1);
            return false;
        }
        for (int i = 0; i < 7; ++i)
            if (watched == m_plain[i] || watched == m_raisedIcon[i]) {
                if (raisedTile() != i)
                    raiseTile(i);
                return false;
            }
    }
    if (type == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if (me->button() != Qt::LeftButton || !w || !w->rect().contains(me->position().toPoint()))
            return false;
        if (watched == m_settings) {
            Image4_Click();
            return true;
        }
        if (watched == m_about) {
            Label2_Click();
            return true;
        }
        for (int i = 0; i < 7; ++i)
            if (watched == m_raised[i] || watched == m_raisedIcon[i] || watched == m_raisedCaption[i]) {
                startProgram(i);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void MainForm::closeEvent(QCloseEvent *event)
{
    if (askYesNo(QStringLiteral("是否确定退出图书馆管理集成系统？（Y/N）"), QStringLiteral("操作提示"),
                 MsgIcon::Information, this))
        event->accept();
    else
        event->ignore();
}

} // namespace korvel
