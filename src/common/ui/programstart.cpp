#include "common/ui/programstart.h"
#include "common/ui/textguard.h"
#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>

namespace korvel {

ProgramStart::ProgramStart(const QString &fileName, const QString &title,
                           NoSettingAction noSetting, bool singleInstance)
    : m_fileName(fileName), m_title(title), m_noSetting(noSetting), m_singleInstance(singleInstance)
{
}

ProgramStart::~ProgramStart() = default;

bool ProgramStart::run()
{
    setProgram(m_fileName, m_title);
    if (m_singleInstance) {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty())
            dir = QDir::tempPath();
        m_lock = std::make_unique<QLockFile>(dir + QStringLiteral("/korvel-%1.lock").arg(m_fileName));
        m_lock->setStaleLockTime(0);
        if (!m_lock->tryLock(0)) {
            m_lock.reset();
            msgBox(QStringLiteral("程序已经运行，不能再次装载。"), MsgButtons::Ok, MsgIcon::Information,
                   QStringLiteral("操作提示"));
            return false;
        }
    }
    gConnectionString = readConnectionSetting();
    if (gConnectionString != kNoSetting) {
        splitServerDatabase(gConnectionString, &gServerName, &gDatabaseName);
        return true;
    }
    SubLib::ShowConnectionDialog();
    if (m_noSetting == NoSettingAction::AskRestart) {
        msgBox(QStringLiteral("请重新运行程序！"), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("系统操作提示"));
        return false;
    }
    return true;
}

void initProgram(QApplication &app, const QString &fileName)
{
    app.setApplicationName(fileName);
    app.setOrganizationName(QStringLiteral("Korvel"));
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    installSchema();
    installTextGuard(app);
}

} // namespace korvel
