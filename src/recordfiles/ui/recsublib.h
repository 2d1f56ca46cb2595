#pragma once
#include <QString>

class QWidget;

namespace korvel {
class Connection;
}

namespace korvel::recordfiles {

// Opens conn on the connection text read at start: 0 when it is open, -1
// after "连接数据库失败" (never the connection-settings dialog).
int ConnectDatabase(Connection &conn);

// Hands path to the desktop to open (the shell's "open"); tells the user
// where the file lies when no program takes it.
void ShellOpen(QWidget *form, const QString &path);

} // namespace korvel::recordfiles

namespace korvel {
class ProgramStart;
}

namespace korvel::recordfiles {

// The start of RecDesk (no login): one instance, the connection setting
// read once into connectionText(); with no setting the connection dialog,
// then "请重新运行marc工具系统！" and the end. False when the program must
// end; start holds the instance lock while it lives.
bool startRecDesk(ProgramStart &start);
// The ProgramStart RecDesk runs.
ProgramStart *newRecDeskStart();

} // namespace korvel::recordfiles
