#pragma once
#include <QString>
#include <memory>

class QApplication;
class QLockFile;

namespace korvel {

// What a program does at start when no connection setting exists yet.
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
    // connection setting, shows the connection-settings dialog when none
    // exists and splits the server and database names. False when the
    // program must end now.
    bool run();

private:
    QString m_fileName;
    QString m_title;
    NoSettingAction m_noSetting;
    bool m_singleInstance;
    std::unique_ptr<QLockFile> m_lock;
};

// Prepares the application object of every program: Chinese texts of Qt's
// own dialogs, the application name, and the schema set-up on first open.
void initProgram(QApplication &app, const QString &fileName);

} // namespace korvel
