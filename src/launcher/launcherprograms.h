#pragma once
#include <QList>
#include <QString>

namespace korvel {

// One tile of the launcher: the program it starts and what it says when the
// program cannot be started.
struct LauncherProgram {
    int index;             // the tile's index (objectNames "Picture1_<index>" …)
    int position;          // 1-based place from the left
    QString caption;       // the tile's caption
    QString fileName;      // the program file as the suite names it ("CatDesk.EXE")
    QString executable;    // the file in the launcher's folder ("CatDesk")
    QString failMessage;   // shown when the program cannot be started
};

// The seven tiles by index.
const QList<LauncherProgram> &launcherPrograms();

// The argument that every started program receives, alone.
inline const QString kLauncherArgument = QStringLiteral("Stock");

// The full path of a tile's program in folder (no separator is doubled).
QString launcherProgramPath(const QString &folder, const LauncherProgram &program);

} // namespace korvel
