#include "common/titleindex.h"
#include "common/database.h"

#include <QSqlQuery>

namespace korvel::titleindex {

namespace {

bool run(Connection &c, const QString &sql, QString *error)
{
    if (c.exec(sql))
        return true;
    *error = sql + QStringLiteral(": ") + c.errorText();
    return false;
}

bool createSqlite(Connection &c, QString *error)
{
    const QString cols = columns().join(QLatin1Char(','));
    QStringList newCols, oldCols;
    for (const QString &col : columns()) {
        newCols << QStringLiteral("new.") + col;
        oldCols << QStringLiteral("old.") + col;
    }
    const QString insertNew = QStringLiteral("INSERT INTO zsk_fts(rowid,%1) VALUES (new.zskid,%2);")
                                  .arg(cols, newCols.join(QLatin1Char(',')));
    const QString deleteOld = QStringLiteral("INSERT INTO zsk_fts(zsk_fts,rowid,%1) VALUES ('delete',old.zskid,%2);")
                                  .arg(cols, oldCols.join(QLatin1Char(',')));
    return run(c, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS zsk_fts USING fts5(%1, content='zsk', "
                                 "content_rowid='zskid', tokenize='trigram')").arg(cols), error)
           && run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS zsk_fts_ai AFTER INSERT ON zsk BEGIN %1 END")
                         .arg(insertNew), error)
           && run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS zsk_fts_ad AFTER DELETE ON zsk BEGIN %1 END")
                         .arg(deleteOld), error)
           && run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS zsk_fts_au AFTER UPDATE OF zskid,%1 ON zsk "
                                    "BEGIN %2 %3 END").arg(cols, deleteOld, insertNew), error)
           && run(c, QStringLiteral("INSERT INTO zsk_fts(zsk_fts) VALUES ('rebuild')"), error);
}

// The schema that holds pg_trgm; empty when the database has none.
bool trigramSchema(Connection &c, QString *schema, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
                               "WHERE e.extname = 'pg_trgm'"), {}, &q)) {
        *error = c.errorText();
        return false;
    }
    *schema = q.next() ? q.value(0).toString() : QString();
    return true;
}

bool createPostgres(Connection &c, QString *error)
{
    QString schema;
    if (!trigramSchema(c, &schema, error))
        return false;
    if (schema.isEmpty()) {
        // One database-wide extension: databases of several schemas (the
        // tests') make it one at a time, and a later one finds it made.
        if (!run(c, QStringLiteral("SELECT pg_advisory_xact_lock(74611, 24)"), error)
            || !trigramSchema(c, &schema, error))
            return false;
    }
    if (schema.isEmpty()) {
        // A user without the right to make it leaves the searches scanning.
        if (!run(c, QStringLiteral("SAVEPOINT korvel_trgm"), error))
            return false;
        if (c.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS korvel_ext"))
            && c.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA korvel_ext"))) {
            if (!run(c, QStringLiteral("RELEASE SAVEPOINT korvel_trgm"), error))
                return false;
            schema = QStringLiteral("korvel_ext");
        } else if (!run(c, QStringLiteral("ROLLBACK TO SAVEPOINT korvel_trgm"), error)) {
            return false;
        }
    }
    if (schema.isEmpty())
        return true;
    QString quoted = schema;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    for (const QString &col : columns())
        if (!run(c, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_trgm_%1 ON zsk USING gin (%1 \"%2\".gin_trgm_ops)")
                        .arg(col, quoted), error))
            return false;
    return true;
}

} // namespace

QStringList columns()
{
    return {QStringLiteral("bookname"), QStringLiteral("author"), QStringLiteral("classcode"),
            QStringLiteral("publisher"), QStringLiteral("pubplace"), QStringLiteral("isbn")};
}

bool create(Connection &conn, QString *error)
{
    return conn.dialect().isPostgres() ? createPostgres(conn, error) : createSqlite(conn, error);
}

bool createTitleOrderIndex(Connection &conn, QString *error)
{
    return !conn.dialect().isPostgres()
           || run(conn, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_bookname_zskid ON zsk (bookname, zskid)"),
                  error);
}

bool usableFor(const QString &pattern)
{
    int run = 0;
    for (const QChar ch : pattern) {
        if (ch.isLowSurrogate())
            continue; // one character with the high surrogate before it
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            run = 0;
        else if (++run >= 3)
            return true;
    }
    return false;
}

QString preselect(const Dialect &dialect, const QStringList &cols, const QString &pattern)
{
    if (dialect.isPostgres() || cols.isEmpty() || !usableFor(pattern))
        return QString();
    QStringList parts;
    for (const QString &col : cols)
        parts << QStringLiteral("SELECT rowid FROM zsk_fts WHERE %1 LIKE ?").arg(col);
    return QStringLiteral("zsk.zskid IN (") + parts.join(QStringLiteral(" UNION ")) + QLatin1Char(')');
}

} // namespace korvel::titleindex
