#pragma once
#include "utilities/dbkeeper/dbtasks.h"

#include <QDate>
#include <QString>

namespace korvel::dbkeeper {

// The weekday backup that the machine runs once at each start, after the
// database server: `DbKeeper --autobackup <job file>` backs the database up
// into the job's folder as "libdataSave" + weekday + ".qv".
struct BackupJob {
    ConnectionSpec login; // taskLogin(): server and administrator, or the SQLite file
    QString name;         // the PostgreSQL database (unused for SQLite)
    QString folder;       // where the weekday files go
};

// Where the job is installed. The job file holds the login without its
// password, the database and the folder; the password sits alone in the
// password file (mode 0600); the systemd unit starts the program with the
// job file and nothing secret on its command line.
struct JobPlaces {
    QString jobFile;
    QString passwordFile;
    QString unitFile;
    QString program;     // the DbKeeper executable the unit starts
    QString user;        // the account the job runs as
    bool enable = true;  // systemctl daemon-reload and enable after writing

    // /etc/korvel/autobackup.conf, /etc/korvel/autobackup.password,
    // /etc/systemd/system/korvel-autobackup.service, this program, this
    // account.
    static JobPlaces system();
};

// The systemd unit's name.
inline const QString kAutoBackupUnit = QStringLiteral("korvel-autobackup.service");

// The unit text: a one-shot service after the database server, wanted by the
// machine's normal start.
QString unitText(const JobPlaces &places);

// A word for a systemd command line: quoted, with "\", "\"", "%" and "$"
// escaped, so that systemd reads it back as the same single argument.
QString systemdWord(const QString &word);

// Installs (or replaces) the job: writes the password file, the job file and
// the unit, then enables the unit. A file that cannot be written for want of
// rights gives a reason that says the setting needs the administrator
// (root); nothing is enabled then.
TaskResult installAutoBackup(const BackupJob &job, const JobPlaces &places);

// Reads a job file and its password file.
bool readBackupJob(const QString &jobFile, BackupJob *job, QString *error);

// The run at machine start: reads the job, finishes or undoes a restore's
// swap that was cut off (finishInterruptedRestores), drops the temporary
// databases that killed restores left on its server (dropRestoreLeftovers)
// and backs up for the date. Returns the process exit code (0 done, 1
// failed) and *logLine, one line that tells what was written or why nothing
// was, and names the leftovers dropped and the swaps mended.
int runAutoBackup(const QString &jobFile, const QDate &date, QString *logLine);

// DbKeeper's start: finishInterruptedRestores() on the server of the
// weekday job (when this account can read the job file), else on the
// suite's connection setting when that is PostgreSQL. Answers its lines.
QStringList finishInterruptedRestoresAtStart(const QString &jobFile);

} // namespace korvel::dbkeeper
