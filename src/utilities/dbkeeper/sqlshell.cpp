#include "utilities/dbkeeper/sqlshell.h"

#include "common/connectionstring.h"
#include "common/database.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace korvel::dbkeeper {

namespace {

// The reason SQLite gives for the last failure on db, led by the words for
// a full disk when it is one.
QString reasonOf(sqlite3 *db, const QString &file)
{
    const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
    if (embeddedFailure(sqlite3_extended_errcode(db), file) == ConnectFailure::DiskFull)
        return embeddedDiskFullLead(file) + QLatin1Char('\n') + reason;
    return reason;
}

} // namespace

bool runSqlScript(const QString &file, const QString &script, QString *out, QString *error)
{
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("数据库文件【%1】不存在。").arg(file);
        return false;
    }
    ConnectionSpec login;
    login.driver = kDriverSQLite;
    login.database = QFileInfo(file).absoluteFilePath();
    Connection c;
    if (!c.open(login.toString(), false)) {
        *error = c.errorText();
        return false;
    }
    auto *db = static_cast<sqlite3 *>(nativeHandle(c.database(), {"sqlite3*"}));
    if (!db) {
        *error = QStringLiteral("无法取得数据库文件【%1】的连接。").arg(file);
        return false;
    }
    // The statement that began the transaction still open (BEGIN, SAVEPOINT).
    QString begun;
    // A transaction the script left open is undone here, not kept open on
    // the pooled connection.
    // (SQLite may have rolled it back itself, as after a full disk.)
    const auto undo = [&](const QString &why) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        *error = why;
        if (!begun.isEmpty())
            *error += QStringLiteral("\n由语句【%1】开始的事务中的修改已全部撤销，没有保存。").arg(begun);
        return false;
    };
    const QByteArray text = script.toUtf8();
    const char *rest = text.constData();
    while (*rest) {
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(db, rest, -1, &st, &tail) != SQLITE_OK)
            return undo(QStringLiteral("%1\n出错：%2")
                            .arg(QString::fromUtf8(rest).section(QLatin1Char(';'), 0, 0).trimmed(), reasonOf(db, file)));
        const QString statement = QString::fromUtf8(rest, int(tail - rest)).trimmed();
        rest = tail;
        if (!st)
            continue; // blanks or a comment
        const bool wasOpen = !sqlite3_get_autocommit(db);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            *out += columns.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        if (rc != SQLITE_DONE) {
            const QString why = QStringLiteral("%1\n出错：%2").arg(statement, reasonOf(db, file));
            sqlite3_finalize(st);
            return undo(why);
        }
        sqlite3_finalize(st);
        if (sqlite3_get_autocommit(db))
            begun.clear();
        else if (!wasOpen)
            begun = statement;
    }
    if (!begun.isEmpty())
        return undo(QStringLiteral("语句文件结束时事务还没有结束（没有 COMMIT）。请在语句文件末尾加上 COMMIT; 后重新运行。"));
    return true;
}

} // namespace korvel::dbkeeper
