#pragma once
// Makes deletes fail, for the tests of all-or-none deletes.
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace korvel::test {

// Makes every delete of table's rows whose column holds value fail (a
// trigger on both backends). An empty text on success, else the error.
inline QString blockDelete(Connection &c, const QString &table, const QString &column, const QString &value)
{
    QSqlQuery q(c.database());
    if (c.dialect().backend() == Backend::SQLite) {
        if (!q.exec(QStringLiteral("CREATE TRIGGER keep_%1 BEFORE DELETE ON %1 WHEN OLD.%2 = '%3'"
                                   " BEGIN SELECT RAISE(ABORT, 'kept'); END")
                        .arg(table, column, value)))
            return q.lastError().text();
        return QString();
    }
    if (!q.exec(QStringLiteral("CREATE FUNCTION keep_%1() RETURNS trigger LANGUAGE plpgsql AS $$"
                               " BEGIN IF OLD.%2 = '%3' THEN RAISE EXCEPTION 'kept'; END IF;"
                               " RETURN OLD; END $$")
                    .arg(table, column, value))
        || !q.exec(QStringLiteral("CREATE TRIGGER keep_%1 BEFORE DELETE ON %1 FOR EACH ROW"
                                  " EXECUTE FUNCTION keep_%1()")
                       .arg(table)))
        return q.lastError().text();
    return QString();
}

} // namespace korvel::test
