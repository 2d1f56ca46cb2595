#include "common/ui/programstart.h"
#include "common/ui/textguard.h"
#include "common/connectionstring.h"
#include "common/embeddedsetup.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/ui/commonresources.h"
#include "common/ui/designedfonts.h"
#include "common/ui/selftest.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLockFile>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

namespace korvel {

namespace {

// Enter or Return on a focused push button (the key goes to the focus
// widget) presses it. A button that Qt presses itself (a dialog's
// auto-default or default button) is left to Qt.
class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || button->autoDefault() || button->isDefault())
            return false;
        if (button->isEnabled() && button->isVisible() && !key->isAutoRepeat())
            button->click();
        return true;
    }
};

// The style of the platform with the changes the designed forms need:
// - the mask of password boxes;
// - a grid's header draws its caption without the blanks that pad it in
//   the designed format strings ("^图书条形码     "): a centred caption
//   with its blanks is wider than the text and loses its first characters
//   at the section's left edge. The blanks still count where a grid sizes
//   a column by its caption;
// - a grid's cells keep 2 pixels of text margin on each side, as the
//   designed grids do, where Fusion keeps 3: the designed column widths
//   hold their longest values (a date in 1000 twips, a batch of eight in
//   795) only with the designed margins.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) {
            // A box designed with a mask of its own names it in this property.
            const QVariant own = widget ? widget->property(kPasswordMaskProperty) : QVariant();
            return own.isValid() ? own.toInt() : kPasswordMask;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_FocusFrameHMargin && isItemView(widget))
            return kCellTextMargin - 1;  // the style adds one
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_HeaderLabel) {
            if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
                QStyleOptionHeader trimmed(*header);
                trimmed.text = header->text.trimmed();
                QProxyStyle::drawControl(element, &trimmed, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static constexpr int kCellTextMargin = 2;

    // A list view or grid, or its viewport: where the item delegates draw.
    static bool isItemView(const QWidget *widget)
    {
        return widget && (qobject_cast<const QAbstractItemView *>(widget)
                          || qobject_cast<const QAbstractItemView *>(widget->parentWidget()));
    }
};

// The start-up benchmark's probe (KORVEL_EXIT_AT_FIRST_WINDOW set): the
// program ends as soon as its first window has been painted, so that the
// time from its start to its first window can be measured from outside.
class ExitAtFirstWindow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            std::fflush(nullptr);
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }
};

} // namespace

ProgramStart::ProgramStart(const QString &fileName, const QString &title,
                           NoSettingAction noSetting, bool singleInstance)
    : m_fileName(fileName), m_title(title), m_noSetting(noSetting), m_singleInstance(singleInstance)
{
}

ProgramStart::~ProgramStart() = default;

bool ProgramStart::run()
{
    setProgram(m_fileName, m_title);
    if (m_singleInstance && !lockInstance())
        return false;
    gConnectionString = readConnectionSetting();
    if (gConnectionString == kNoSetting) {
        // A first start: every program starts on the embedded database, as
        // the launcher's start command makes it. Only when that cannot be
        // made does the user meet the connection dialog, told why.
        QString path;
        QString error;
        if (setupEmbeddedDatabase(&path, &error) != EmbeddedSetup::Failed)
            gConnectionString = readConnectionSetting();
        else
            msgBox(QStringLiteral("无法创建内嵌数据库%1：\n%2\n请设置要连接的数据库。").arg(path, error),
                   MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("系统操作提示"));
    }
    if (gConnectionString != kNoSetting) {
        splitServerDatabase(gConnectionString, &gServerName, &gDatabaseName);
        return true;
    }
    SubLib::ShowConnectionDialog();
    if (m_noSetting == NoSettingAction::AskRestart) {
        msgBox(m_restartMessage, MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("系统操作提示"));
        return false;
    }
    return true;
}

bool ProgramStart::lockInstance()
{
    setProgram(m_fileName, m_title);
    m_lock = claimSingleInstance(m_fileName);
    return m_lock != nullptr;
}

std::unique_ptr<QLockFile> claimSingleInstance(const QString &fileName)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(dir + QStringLiteral("/korvel-%1.lock").arg(fileName));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        msgBox(QStringLiteral("程序已经运行，不能再次装载。"), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("操作提示"));
        return nullptr;
    }
    return lock;
}

QString desktopEntryName(const QString &fileName)
{
    const QString lower = fileName.toLower();
    return lower == QLatin1String("korvel") ? lower : QStringLiteral("korvel-") + lower;
}

void initProgram(QApplication &app, const QString &fileName)
{
    app.setApplicationName(fileName);
    app.setOrganizationName(QStringLiteral("Korvel"));
    QGuiApplication::setDesktopFileName(desktopEntryName(fileName));
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    installSchema();
    installTextGuard(app);
    installAppBehaviour(app);
    if (qEnvironmentVariableIsSet("KORVEL_EXIT_AT_FIRST_WINDOW"))
        app.installEventFilter(new ExitAtFirstWindow(&app));
    // `<program> --self-test`: the libraries loaded when first needed are
    // tried, and the program ends (common/ui/selftest.h).
    if (app.arguments().contains(QStringLiteral("--self-test")))
        std::exit(runSelfTest(app.arguments()));
}

void installAppBehaviour(QApplication &app)
{
    const QString name = QStringLiteral("korvelEnterPressesButtons");
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return; // once per application
    auto *enter = new EnterPressesButtons(&app);
    enter->setObjectName(name);
    app.installEventFilter(enter);
    app.setStyle(new ProgramStyle(app.style()->name()));
    QApplication::setFont(designedDefaultFont());
    initCommonResources();
    app.setWindowIcon(QIcon(QStringLiteral(":/korvel/common/logo.png")));
}

} // namespace korvel
