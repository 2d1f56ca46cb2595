#pragma once
#include <QString>
#include <memory>

class QApplication;
class QLockFile;

namespace korvel {

// What a program does at start when no connection setting exists yet and
// the embedded database cannot be made either.
enum class NoSettingAction {
    ContinueToLogin, // the work programs: show the dialog, then go on to the login
    AskRestart,      // launcher and catalogue search: show the dialog, ask to start again, end
};

// The common start of a program that works on the shared database.
class ProgramStart {
public:
    ProgramStart(const QString &fileName, const QString &title,
                 NoSettingAction noSetting = NoSettingAction::ContinueToLogin,
                 bool singleInstance = true);
    ~ProgramStart();

    // Refuses a second instance ("程序已经运行，不能再次装载。"), reads the
    // connection setting and splits the server and database names. When no
    // setting exists it makes the embedded database and its setting
    // (setupEmbeddedDatabase); only when that fails does it say why and show
    // the connection-settings dialog. False when the program must end now.
    bool run();

    // The instance lock alone, for a program without the shared database:
    // false after "程序已经运行，不能再次装载。" when another instance runs.
    bool lockInstance();

    // The message after the connection dialog when the program must be
    // started again (AskRestart); "请重新运行程序！" unless set.
    void setRestartMessage(const QString &text) { m_restartMessage = text; }

private:
    QString m_fileName;
    QString m_title;
    NoSettingAction m_noSetting;
    bool m_singleInstance;
    QString m_restartMessage = QStringLiteral("请重新运行程序！");
    std::unique_ptr<QLockFile> m_lock;
};

// The single-instance test of a program (a lock file in the runtime folder,
// held while the returned lock lives). When another instance holds it, shows
// "程序已经运行，不能再次装载。" and returns null: the program ends.
std::unique_ptr<QLockFile> claimSingleInstance(const QString &fileName);

// Prepares the application object of every program: Chinese texts of Qt's
// own dialogs, the application name (which X11 gives its windows as their
// class, the StartupWMClass of its menu entry) and desktop file name
// (desktopEntryName: Wayland's app id), the schema set-up on first open, and
// installAppBehaviour. With --self-test on the command line it runs the
// self-test (common/ui/selftest.h) and ends the program with its status.
void initProgram(QApplication &app, const QString &fileName);

// The menu entry that a program's windows belong to, for the desktop's task
// bar to show its name and icon: "korvel" for the launcher (Korvel),
// "korvel-" and the file name in lower case for the others
// (korvel-circdesk.desktop), as packaging/menu-entries names them.
QString desktopEntryName(const QString &fileName);

// What every window of every program shares, installed once on the
// application object (the test main installs it too):
// - Enter or Return on a focused push button presses it, in dialogs and in
//   plain windows alike (Qt alone does so only for a dialog's auto-default
//   buttons);
// - every password box masks with "*", unless the box names another mask
//   in the property kPasswordMaskProperty (the connection dialog's "#");
// - every window carries the program's icon;
// - every window and grid draws in 宋体 9 pt through its stand-in face
//   (designedfonts.h), unless a control names its own font.
void installAppBehaviour(QApplication &app);

// The mask character of every password box.
inline constexpr char16_t kPasswordMask = u'*';
inline constexpr const char *kPasswordMaskProperty = "korvelPasswordMask";

} // namespace korvel
