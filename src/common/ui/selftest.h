#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace korvel {

// The self-test of an installed program: `<program> --self-test` exercises
// each library that the programs load only when first needed, the way the
// programs use it, and prints one line a check, "通过" or "失败" with the
// reason; the exit status is 0 when every check passed, 1 otherwise. It
// needs no desktop (QT_QPA_PLATFORM=offscreen), takes no lock, and leaves
// nothing behind but what opening the user's library does (its schema
// brought forward). The checks:
//   - an Excel export (libxlsxwriter) into a file of its own;
//   - a PDF print through a printer (Qt's print support) whose report
//     fonts draw Chinese (the CJK fonts);
//   - the embedded library (Qt's SQLite driver): the user's, when the
//     connection setting names one, else a new one of its own;
//   - a PostgreSQL connection (Qt's PostgreSQL driver, libpq) to the server
//     of `--pg <connection text>`, else of the setting when it names one;
//     without either, the driver and libpq are only loaded;
//   - a Z39.50 search (YAZ) on `--z3950 host:port/database`; without it,
//     YAZ is only loaded;
//   - a program's own checks (addSelfCheck), such as RecDesk's import of a
//     record file.
// initProgram runs it when the command line holds --self-test, and the
// program ends then.

// One check: its name (what and which library) and the work, which answers
// "" when it passed, else why not; *detail may say what it found.
struct SelfCheck {
    QString name;
    std::function<QString(QString *detail)> run;
};

// A program's own check, run after the shared ones; add it before
// initProgram.
void addSelfCheck(SelfCheck check);

// The folder where the checks write their files (removed at the end).
QString selfTestFolder();

// Runs every check for `arguments` (the program's command line) and prints
// their lines; the exit status.
int runSelfTest(const QStringList &arguments);

} // namespace korvel
