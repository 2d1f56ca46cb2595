#include "common/loancounts.h"
#include "common/database.h"

#include <QStringList>

namespace korvel::loancounts {

namespace {

const QString kLoanTables[] = {QStringLiteral("jhsk"), QStringLiteral("jhslsk")};

bool run(Connection &c, const QString &sql, QString *error)
{
    if (c.exec(sql))
        return true;
    *error = sql + QStringLiteral(": ") + c.errorText();
    return false;
}

// The year a lending day counts in, negative or NULL for none. On SQLite
// a year's loans are the texts from "yyyy-01-01" up to the next year's
// "yyyy-01-01"; a text that does not start with four digits still falls
// into one such range (or none), which its leading digits and the
// character after them decide: "2/3" sorts after every 1xxx year and
// before "2000-01-01", so it counts in 1999.
QString yearOf(const Dialect &d, const QString &day)
{
    if (d.isPostgres())
        return QStringLiteral("CASE WHEN isfinite(%1) THEN CAST(date_part('year', %1) AS INTEGER) END").arg(day);
    QString sql = QStringLiteral("CASE WHEN typeof(%1) <> 'text' THEN NULL "
                                 "WHEN %1 GLOB '[0-9][0-9][0-9][0-9]*' "
                                 "THEN CAST(SUBSTR(%1, 1, 4) AS INTEGER) - (%1 < SUBSTR(%1, 1, 4) || '-01-01') ")
                      .arg(day);
    for (int digits = 3, scale = 10; digits >= 1; --digits, scale *= 10)
        sql += QStringLiteral("WHEN %1 GLOB '%2*' THEN CAST(SUBSTR(%1, 1, %3) AS INTEGER) * %4 "
                              "+ CASE WHEN SUBSTR(%1, %5, 1) > '9' THEN %6 ELSE -1 END ")
                   .arg(day, QStringLiteral("[0-9]").repeated(digits))
                   .arg(digits)
                   .arg(scale)
                   .arg(digits + 1)
                   .arg(scale - 1);
    return sql + QStringLiteral("WHEN SUBSTR(%1, 1, 1) > '9' THEN 9999 END").arg(day);
}

// The month a lending day counts in (1 … 12; anything else counts in no month).
QString monthOf(const Dialect &d, const QString &day)
{
    return d.isPostgres() ? QStringLiteral("CAST(date_part('month', %1) AS INTEGER)").arg(day)
                          : QStringLiteral("CAST(SUBSTR(%1, 6, 2) AS INTEGER)").arg(day);
}

QString months(const QString &pattern)
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << pattern.arg(m);
    return out.join(QStringLiteral(", "));
}

const QString kColumns = QStringLiteral("readercode, nian, xiaoji, ") + months(QStringLiteral("m%1"));

// One loan of `reader` added to the counts of year y and month m (columns
// or variables of the statement's source), where `when` holds.
QString addOne(const QString &reader, const QString &y, const QString &m, const QString &source,
               const QString &when)
{
    return QStringLiteral("INSERT INTO dznjtj (%1) SELECT %2, %3, 1, %4%5 WHERE %6 "
                          "ON CONFLICT (nian, readercode) DO UPDATE SET xiaoji = dznjtj.xiaoji + 1, %7")
        .arg(kColumns, reader, y, months(QStringLiteral("CASE WHEN %1 = %2 THEN 1 ELSE 0 END").arg(m, QStringLiteral("%1"))),
             source, when, months(QStringLiteral("m%1 = dznjtj.m%1 + excluded.m%1")));
}

// One loan of `reader` taken from the counts of year y and month m.
QString removeOne(const QString &reader, const QString &y, const QString &m)
{
    return QStringLiteral("UPDATE dznjtj SET xiaoji = xiaoji - 1, %1 WHERE nian = %2 AND readercode = %3")
        .arg(months(QStringLiteral("m%1 = m%1 - CASE WHEN %2 = %1 THEN 1 ELSE 0 END").arg(QStringLiteral("%1"), m)), y,
             reader);
}

// The counts of all loans, inserted in key order: on PostgreSQL a year's
// rows then lie together in the table, and the per-reader list's look-ups
// of a year, one per reader in unit order, take half the time.
QString fillSql(const Dialect &d)
{
    QStringList loans;
    for (const QString &table : kLoanTables)
        loans << QStringLiteral("SELECT readercode, %1 AS y, %2 AS m FROM %3 WHERE readercode IS NOT NULL")
                     .arg(yearOf(d, QStringLiteral("orderdate")), monthOf(d, QStringLiteral("orderdate")), table);
    return QStringLiteral("INSERT INTO dznjtj (%1) SELECT readercode, y, COUNT(*), %2 FROM (%3) l WHERE y >= 0 "
                          "GROUP BY readercode, y ORDER BY y, readercode")
        .arg(kColumns, months(QStringLiteral("SUM(CASE WHEN m = %1 THEN 1 ELSE 0 END)")),
             loans.join(QStringLiteral(" UNION ALL ")));
}

bool createSqlite(Connection &c, QString *error)
{
    const Dialect &d = c.dialect();
    const QString added = addOne(QStringLiteral("NEW.readercode"), QStringLiteral("d.y"), QStringLiteral("d.m"),
                                 QStringLiteral(" FROM (SELECT %1 AS y, %2 AS m) d")
                                     .arg(yearOf(d, QStringLiteral("NEW.orderdate")),
                                          monthOf(d, QStringLiteral("NEW.orderdate"))),
                                 QStringLiteral("NEW.readercode IS NOT NULL AND d.y >= 0"))
                          + u';';
    const QString removed = removeOne(QStringLiteral("OLD.readercode"), yearOf(d, QStringLiteral("OLD.orderdate")),
                                      monthOf(d, QStringLiteral("OLD.orderdate")))
                            + u';';
    for (const QString &table : kLoanTables)
        if (!run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_dznjtj_ai AFTER INSERT ON %1 BEGIN %2 END")
                        .arg(table, added), error)
            || !run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_dznjtj_ad AFTER DELETE ON %1 BEGIN %2 END")
                           .arg(table, removed), error)
            || !run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_dznjtj_au AFTER UPDATE OF readercode, orderdate "
                                      "ON %1 WHEN OLD.readercode IS NOT NEW.readercode "
                                      "OR OLD.orderdate IS NOT NEW.orderdate BEGIN %2 %3 END")
                           .arg(table, removed, added), error))
            return false;
    return true;
}

// PostgreSQL: one function for the rows of both tables, and one that
// counts again after a truncation, which passes by the row triggers.
bool createPostgres(Connection &c, QString *error)
{
    const Dialect &d = c.dialect();
    const QString y = QStringLiteral("lent_year"), m = QStringLiteral("lent_month");
    auto day = [&](const QString &row) {
        return QStringLiteral("%1 := %2; %3 := %4;")
            .arg(y, yearOf(d, row + QStringLiteral(".orderdate")), m, monthOf(d, row + QStringLiteral(".orderdate")));
    };
    const QString keep =
        QStringLiteral("CREATE OR REPLACE FUNCTION dznjtj_keep() RETURNS trigger LANGUAGE plpgsql AS $$ "
                       "DECLARE %1 integer; %2 integer; "
                       "BEGIN "
                       "IF TG_OP <> 'INSERT' THEN IF OLD.readercode IS NOT NULL AND isfinite(OLD.orderdate) THEN "
                       "%3 %4; END IF; END IF; "
                       "IF TG_OP <> 'DELETE' THEN IF NEW.readercode IS NOT NULL AND isfinite(NEW.orderdate) THEN "
                       "%5 %6; END IF; END IF; "
                       "RETURN NULL; END $$")
            .arg(y, m, day(QStringLiteral("OLD")), removeOne(QStringLiteral("OLD.readercode"), y, m),
                 day(QStringLiteral("NEW")),
                 addOne(QStringLiteral("NEW.readercode"), y, m, QString(), QStringLiteral("%1 >= 0").arg(y)));
    const QString recount = QStringLiteral("CREATE OR REPLACE FUNCTION dznjtj_recount() RETURNS trigger "
                                           "LANGUAGE plpgsql AS $$ BEGIN DELETE FROM dznjtj; %1; RETURN NULL; END $$")
                                .arg(fillSql(d));
    if (!run(c, keep, error) || !run(c, recount, error))
        return false;
    for (const QString &table : kLoanTables)
        for (const QString &sql :
             {QStringLiteral("DROP TRIGGER IF EXISTS %1_dznjtj ON %1"),
              QStringLiteral("CREATE TRIGGER %1_dznjtj AFTER INSERT OR DELETE ON %1 FOR EACH ROW "
                             "EXECUTE FUNCTION dznjtj_keep()"),
              QStringLiteral("DROP TRIGGER IF EXISTS %1_dznjtj_u ON %1"),
              QStringLiteral("CREATE TRIGGER %1_dznjtj_u AFTER UPDATE OF readercode, orderdate ON %1 FOR EACH ROW "
                             "WHEN (OLD.readercode IS DISTINCT FROM NEW.readercode "
                             "OR OLD.orderdate IS DISTINCT FROM NEW.orderdate) EXECUTE FUNCTION dznjtj_keep()"),
              QStringLiteral("DROP TRIGGER IF EXISTS %1_dznjtj_t ON %1"),
              QStringLiteral("CREATE TRIGGER %1_dznjtj_t AFTER TRUNCATE ON %1 FOR EACH STATEMENT "
                             "EXECUTE FUNCTION dznjtj_recount()")})
            if (!run(c, sql.arg(table), error))
                return false;
    return true;
}

} // namespace

bool create(Connection &c, QString *error)
{
    return (c.dialect().isPostgres() ? createPostgres(c, error) : createSqlite(c, error)) && refill(c, error);
}

bool refill(Connection &c, QString *error)
{
    return run(c, QStringLiteral("DELETE FROM dznjtj"), error) && run(c, fillSql(c.dialect()), error);
}

} // namespace korvel::loancounts
