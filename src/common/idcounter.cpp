#include "idcounter.h"

#include "database.h"
#include "dialect.h"

#include <QSqlQuery>

namespace korvel {

namespace {

qint64 drawId(Connection &conn, const IdCounter &counter, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT code FROM global WHERE type = ?") + conn.dialect().rowLock(),
                   {counter.type}, &q)) {
        *error = conn.errorText();
        return 0;
    }
    const bool hasRow = q.next();
    qint64 id = 1;
    if (hasRow) {
        const QString code = q.value(0).toString().trimmed();
        bool ok = false;
        id = code.toLongLong(&ok);
        if (!ok || code.startsWith(QLatin1Char('+'))) {
            *error = QStringLiteral("计数器“%1”的值“%2”不是整数。").arg(counter.type, code);
            return 0;
        }
    }
    if (!counter.table.isEmpty()) {
        QSqlQuery top;
        if (!conn.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(counter.idColumn, counter.table), {}, &top)) {
            *error = conn.errorText();
            return 0;
        }
        if (top.next() && !top.value(0).isNull())
            id = qMax(id, top.value(0).toLongLong() + 1);
    }
    id = qMax<qint64>(id, 1);
    const QString next = QString::number(id + 1);
    const bool written = hasRow
        ? conn.exec(QStringLiteral("UPDATE global SET code = ? WHERE type = ?"), {next, counter.type}, &q)
        : conn.exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES (?, ?, ?)"),
                    {counter.type, next, counter.memo}, &q);
    if (!written) {
        *error = conn.errorText();
        return 0;
    }
    if (q.numRowsAffected() != 1) {
        *error = QStringLiteral("计数器“%1”没有更新。").arg(counter.type);
        return 0;
    }
    return id;
}

} // namespace

qint64 nextGlobalId(Connection &conn, const IdCounter &counter, QString *error)
{
    if (conn.inTransaction())
        return drawId(conn, counter, error);
    Transaction tx(conn);
    const qint64 id = drawId(conn, counter, error);
    if (id == 0)
        return 0;
    if (!tx.commit()) {
        *error = conn.errorText();
        return 0;
    }
    return id;
}

} // namespace korvel
