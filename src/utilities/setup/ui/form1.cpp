#include "utilities/setup/ui/form1.h"

#include "common/brand.h"
#include "common/folders.h"
#include "common/ui/commonresources.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace korvel::setup {

namespace {

// Twips to pixels at 96 dpi.
constexpr int px(int twips) { return twips / 15; }

const QColor kGreen(0, 192, 0);
const QColor kRed(255, 0, 0);
const QColor kNote(0, 192, 192);
const QColor kHeading(128, 128, 255);

struct Note {
    int index;
    int left;
    int top;
    const char *text;
    bool heading;
};

// The notes, in two columns, for this platform.
const Note kNotes[] = {
    {5, 120, 1920, "※服务器端安装简要说明※", true},
    {6, 120, 2160, "·操作系统要求为Debian 12", false},
    {0, 120, 2400, "·数据库要求为PostgreSQL", false},
    {1, 120, 2640, "·默认安装路径/usr/lib/korvel", false},
    {2, 120, 2880, "·所需的程序库由安装包安装", false},
    {3, 120, 3120, "·Web检索读取web/imges中的连接", false},
    {4, 120, 3360, "·编目模块和Z3950客户端使用YAZ(随安装包安装)", false},
    {7, 120, 3600, "·安装完毕后,确认PostgreSQL已经运行,准备创建数据库", false},
    {8, 120, 3840, "·运行\"数据库工具\"(DbKeeper),创建数据库", false},
    {9, 120, 4080, "·要开通Web检索服务,请运行\"WebDbConf\"设置连接", false},
    {15, 120, 4440, "※安装程序列表※", true},
    {10, 4440, 1920, "※客户端安装简要说明※", true},
    {13, 4440, 2160, "·客户端不必装PostgreSQL", false},
    {14, 4440, 2400, "·首次运行时设置连接", false},
    {12, 4440, 2640, "·操作系统为Debian 12及以上", false},
    {11, 4440, 2880, "·可单独运行任一模块", false},
    {16, 4440, 3120, "·Web检索须另外安装", false},
};
// The window's background: a light wash, so that the notes stay readable.
QPixmap background(const QSize &size)
{
    QPixmap p(size);
    QPainter painter(&p);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(232, 240, 250));
    painter.fillRect(p.rect(), g);
    return p;
}

// The smaller picture, faint behind the notes that stand on it.
QPixmap faded(const QPixmap &picture, const QSize &size)
{
    QPixmap p(size);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setOpacity(0.18);
    painter.drawPixmap(p.rect(), picture);
    return p;
}

} // namespace

QString Form1::installOutcome(int status, const QString &installer)
{
    // The kit's start's own statuses where apt never ran (packaging/setup).
    switch (status) {
    case -1:
        return QStringLiteral("无法运行安装程序 %1").arg(installer);
    case 3:
        return QStringLiteral("没有找到以管理员身份安装的途径");
    case 4:
        return QStringLiteral("管理员口令被拒绝，apt没有运行");
    default:
        return QStringLiteral("apt的退出码 %1").arg(status);
    }
}

Form1::Form1(const QString &programFolder, QWidget *parent) : QWidget(parent), m_folder(programFolder)
{
    initCommonResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("[%1]Korvel图书馆管理集成系统--------------------安装向导")
                       .arg(Brand::current().brandWord));
    // A fixed single border without control box, minimise or maximise.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(7425), px(5985));

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(0, 0, px(7455), px(6000));
    m_image->setPixmap(background(m_image->size()));
    m_image->setMouseTracking(true);
    m_image->installEventFilter(this);

    auto *small = new QLabel(this);
    small->setObjectName(QStringLiteral("Image2"));
    small->setGeometry(px(2040), px(1680), px(2700), px(2085));
    small->setPixmap(faded(QPixmap(QStringLiteral(":/korvel/common/main.png")), small->size()));

    QFont bold(QStringLiteral("宋体"));
    bold.setPointSize(9);
    bold.setBold(true);
    for (const Note &n : kNotes) {
        auto *l = new QLabel(QString::fromUtf8(n.text), this);
        l->setObjectName(QStringLiteral("Label4_%1").arg(n.index));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->move(px(n.left), px(n.top));
        if (n.heading)
            l->setFont(bold);
        setColour(l, n.heading ? kHeading : kNote);
        l->adjustSize();
    }

    auto entry = [this](int index, const QString &caption, int left, int top, const QFont &font) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(QStringLiteral("Label3_%1").arg(index));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setFont(font);
        l->setCursor(Qt::PointingHandCursor);
        l->setMouseTracking(true);
        l->move(px(left), px(top));
        l->adjustSize();
        l->installEventFilter(this);
        m_menu[index] = l;
        return l;
    };
    setColour(entry(3, QStringLiteral("◆安装Korvel图书馆管理集成系统"), 120, 4680, bold), kGreen);
    QFont quitFont(QStringLiteral("宋体"));
    quitFont.setPointSize(12);
    entry(4, QStringLiteral("退出安装"), 240, 5640, quitFont); // the system's text colour until the first hover
}

QString Form1::packagePath() const
{
    return AddBackslash(m_folder) + QStringLiteral("korvel40/korvel.deb");
}

QString Form1::installerPath() const
{
    return AddBackslash(m_folder) + QStringLiteral("setup");
}

void Form1::setColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void Form1::restColours()
{
    for (QLabel *l : m_menu)
        if (l)
            setColour(l, kGreen);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_image) {
            restColours();
        } else {
            for (int i = 0; i < 5; ++i) {
                if (m_menu[i] && watched == m_menu[i]) {
                    restColours();
                    setColour(m_menu[i], kRed);
                }
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 5; ++i)
            if (m_menu[i] && watched == m_menu[i]) {
                Label3_Click(i);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::Label3_Click(int index)
{
    if (index == 4) {
        close();
        return;
    }
    if (index != 3)
        return;
    const QString package = packagePath();
    const QFileInfo info(package);
    // A hidden file counts as missing, as a plain directory look-up sees it.
    if (!info.isFile() || info.isHidden()) {
        msgBox(QStringLiteral("安装文件不存在！"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("操作提示"), this);
        return;
    }
    // Debian has no graphical installer for a package file by default: the
    // kit's start installs it with apt, and the wizard reports its outcome.
    // It runs through the shell, which needs no execute bit on the start.
    QString output;
    const int status = ui().runProgram(QStringLiteral("/bin/sh"), {installerPath(), QStringLiteral("--install")},
                                       &output);
    if (status == 0) {
        msgBox(QStringLiteral("Korvel图书馆管理集成系统已经安装，可以从系统菜单启动。"), MsgButtons::Ok,
               MsgIcon::Information, QStringLiteral("操作提示"), this);
        close();
        return;
    }
    const QString reason = installOutcome(status, installerPath());
    QString message = QStringLiteral("Korvel图书馆管理集成系统没有安装（%1）。\n"
                                     "请在终端中进入安装文件夹 %2 并运行：\n"
                                     "sudo apt install ./korvel40/korvel.deb")
                          .arg(reason, QDir::toNativeSeparators(m_folder));
    if (!output.trimmed().isEmpty())
        message += QStringLiteral("\n\n") + output.trimmed().right(600);
    msgBox(message, MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("操作提示"), this);
}

} // namespace korvel::setup
