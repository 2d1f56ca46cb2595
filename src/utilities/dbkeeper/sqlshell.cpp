#include "utilities/dbkeeper/sqlshell.h"

#include "common/connectionstring.h"
#include "common/database.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace korvel::dbkeeper {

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
    const QByteArray text = script.toUtf8();
    const char *rest = text.constData();
    while (*rest) {
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(db, rest, -1, &st, &tail) != SQLITE_OK) {
            *error = QStringLiteral("%1\n出错：%2")
                         .arg(QString::fromUtf8(rest).section(QLatin1Char(';'), 0, 0).trimmed(),
                              QString::fromUtf8(sqlite3_errmsg(db)));
            return false;
        }
        const QString statement = QString::fromUtf8(rest, int(tail - rest)).trimmed();
        rest = tail;
        if (!st)
            continue; // blanks or a comment
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            *out += columns.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        if (rc != SQLITE_DONE) {
            *error = QStringLiteral("%1\n出错：%2").arg(statement, QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_finalize(st);
    }
    return true;
}

} // namespace korvel::dbkeeper
