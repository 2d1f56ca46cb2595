#include "cataloguing/labels/labelstore.h"

#include "common/connectionstring.h"
#include "common/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::labels {

namespace {

QString g_folder;

QString storeSetting(const QString &path)
{
    ConnectionSpec s;
    s.driver = kDriverSQLite;
    s.database = path;
    return s.toString();
}

// The column list of a layout table: fldzid, fl1, dz1, … in report order.
QStringList layoutColumns(int perRow)
{
    QStringList columns;
    for (int n = 1; n <= perRow; ++n)
        columns << QStringLiteral("fl%1").arg(n) << QStringLiteral("dz%1").arg(n);
    return columns;
}

const QString kQueue = QStringLiteral("printFLDZbq");

// Succeeds on a store that has all its tables.
const QString kTablesProbe = QStringLiteral("SELECT COUNT(*) FROM printFLDZ, printFLDZln, printFLDZbq WHERE 1 = 0");

// The store's log files beside it, which SQLite makes with the store's mode.
QStringList logFiles(const QString &path)
{
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

// Makes an empty store file, owner-only from its first byte; SQLite takes
// an empty file as a new database and gives its log files the same mode.
bool createPrivateFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        if (error)
            *error = QStringLiteral("无法创建 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// Creates the tables the store lacks, in one transaction.
bool createTables(Connection &conn, QString *error)
{
    QStringList statements;
    for (int perRow : {3, 4}) {
        QStringList cols;
        for (const QString &c : layoutColumns(perRow))
            cols << c + QStringLiteral(" TEXT");
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (fldzid INTEGER PRIMARY KEY AUTOINCREMENT, %2)")
                          .arg(layoutTable(perRow), cols.join(QStringLiteral(", ")));
    }
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (madeid INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "classCode TEXT, zch TEXT, fzqfh TEXT)").arg(kQueue);
    Transaction t(conn);
    for (const QString &sql : statements)
        if (!conn.exec(sql)) {
            if (error)
                *error = conn.errorText();
            return false;
        }
    if (!t.commit()) {
        if (error)
            *error = conn.errorText();
        return false;
    }
    return true;
}

// Opens the store at path and gives it the tables it lacks.
bool completeStore(const QString &path, QString *error)
{
    Connection conn;
    if (!conn.open(storeSetting(path), false, false)) {
        if (error)
            *error = conn.errorText();
        return false;
    }
    return conn.exec(kTablesProbe) || createTables(conn, error);
}

} // namespace

QString labelStorePath()
{
    QString folder = g_folder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(kLabelStoreFile);
}

void setLabelStoreFolder(const QString &folder) { g_folder = folder; }

bool ensureLabelStore(const QString &path, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The labels are the user's own work: readable by the user alone, the
    // log files beside the store too.
    const bool existed = QFileInfo::exists(path);
    if (!existed && !createPrivateFile(path, error))
        return false;
    for (const QString &f : logFiles(path))
        if (QFileInfo::exists(f))
            QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (completeStore(path, error))
        return true;
    if (!existed)
        return false;
    // No store that can be mended (not a database, or damaged): its content
    // is only the print queue, so it is made again.
    pool::clear(); // no idle session may keep the old file
    for (const QString &f : QStringList{path} + logFiles(path))
        QFile::remove(f);
    return createPrivateFile(path, error) && completeStore(path, error);
}

StoreOpen openLabelStore(Connection &conn, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return StoreOpen::Missing;
    if (!conn.open(storeSetting(path), false, false))
        return StoreOpen::Failed;
    // A file that is no label store (or a damaged one) fails here, not
    // half-way through a job.
    if (!conn.exec(kTablesProbe))
        return StoreOpen::Failed;
    return StoreOpen::Open;
}

SpineLabel spineLabel(const QVariant &classcode, const QVariant &number, const QVariant &mark)
{
    SpineLabel label;
    label.fl = classcode.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(classcode.toString());
    if (number.isNull() && mark.isNull()) {
        label.dz = QVariant(QMetaType(QMetaType::QString));
        return label;
    }
    QString lower;
    if (!number.isNull()) {
        bool whole = false;
        const qlonglong n = number.toLongLong(&whole);
        lower = whole ? QString::number(n) : number.toString();
    }
    if (!mark.isNull())
        lower += mark.toString();
    label.dz = lower;
    return label;
}

QString layoutTable(int perRow)
{
    return perRow == 4 ? QStringLiteral("printFLDZln") : QStringLiteral("printFLDZ");
}

QList<QVariantList> packRows(const QList<SpineLabel> &labels, int perRow)
{
    QList<QVariantList> rows;
    for (qsizetype k = 0; k < labels.size(); ++k) {
        if (k % perRow == 0)
            rows.append(QVariantList(2 * perRow, QVariant(QMetaType(QMetaType::QString))));
        const int cell = int(k % perRow);
        rows.last()[2 * cell] = labels.at(k).fl;
        rows.last()[2 * cell + 1] = labels.at(k).dz;
    }
    return rows;
}

bool writeLayout(Connection &store, int perRow, const QList<SpineLabel> &labels, QString *error)
{
    const QString table = layoutTable(perRow);
    const QStringList columns = layoutColumns(perRow);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Transaction t(store);
    bool ok = store.exec(QStringLiteral("DELETE FROM ") + table);
    for (const QVariantList &row : packRows(labels, perRow)) {
        if (!ok)
            break;
        ok = store.exec(insert, row);
    }
    if (ok)
        ok = t.commit();
    if (!ok && error)
        *error = store.errorText();
    return ok;
}

bool readLayout(Connection &store, int perRow, ReportData *rows, QString *error)
{
    QSqlQuery q;
    if (!store.exec(QStringLiteral("SELECT fldzid,%1 FROM %2 ORDER BY fldzid")
                        .arg(layoutColumns(perRow).join(QLatin1Char(',')), layoutTable(perRow)),
                    {}, &q)) {
        if (error)
            *error = store.errorText();
        return false;
    }
    *rows = ReportData::fromQuery(q);
    return true;
}

bool writeQueue(Connection &store, const QList<QueuedLabel> &labels, QString *error)
{
    Transaction t(store);
    bool ok = store.exec(QStringLiteral("DELETE FROM ") + kQueue);
    for (const QueuedLabel &l : labels) {
        if (!ok)
            break;
        ok = store.exec(QStringLiteral("INSERT INTO printFLDZbq (classCode, zch, fzqfh) VALUES (?, ?, ?)"),
                        {l.classCode, l.zch, l.fzqfh});
    }
    if (ok)
        ok = t.commit();
    if (!ok && error)
        *error = store.errorText();
    return ok;
}

bool readQueue(Connection &store, QList<SpineLabel> *labels, QString *error)
{
    QSqlQuery q;
    if (!store.exec(QStringLiteral("SELECT classcode,zch,fzqfh FROM printFLDZbq ORDER BY madeid ASC"), {}, &q)) {
        if (error)
            *error = store.errorText();
        return false;
    }
    labels->clear();
    while (q.next())
        labels->append(spineLabel(q.value(0), q.value(1), q.value(2)));
    return true;
}

} // namespace korvel::labels
