#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QString>
#include <QVariant>

namespace korvel {

enum class Backend { SQLite, PostgreSQL };

// The few statement pieces that differ between SQLite and PostgreSQL. Every
// statement is written once in portable SQL and asks the dialect only for these.
class Dialect {
public:
    explicit Dialect(Backend backend = Backend::SQLite) : m_backend(backend) {}

    Backend backend() const { return m_backend; }
    bool isPostgres() const { return m_backend == Backend::PostgreSQL; }

    // The server's local date and time ("getdate()"); never UTC.
    QString now() const;
    // The server's local date.
    QString today() const;
    // An identity column declaration (at least 32-bit), primary key included.
    QString identityColumn() const;
    // A column type for date-and-time values (TIMESTAMP / ISO text).
    QString dateTimeType() const;
    // A column type for dates (DATE / ISO text).
    QString dateType() const;
    // "<sql> LIMIT n" ("TOP n").
    QString limit(const QString &sql, int n) const;
    // A case-insensitive LIKE of expr against pattern (a placeholder or literal).
    QString ilike(const QString &expr, const QString &pattern) const;
    // Appended to a SELECT inside a transaction to lock the rows it reads
    // for the rest of the transaction: " FOR UPDATE" on PostgreSQL; nothing
    // on SQLite, whose transactions begin IMMEDIATE and so hold the write
    // lock already.
    QString rowLock() const;
    // The same with an explicit ESCAPE '!', so that a pattern means the same
    // on both backends (PostgreSQL's LIKE otherwise takes "\" as its escape,
    // SQLite's has none). Make the pattern with likeEscaped().
    QString ilikeEscaped(const QString &expr, const QString &pattern) const;
    // Text for a pattern of ilikeEscaped(): "!" doubled, and with
    // keepWildcards false "%" and "_" too, so that they match themselves.
    static QString likeEscaped(const QString &text, bool keepWildcards);
    // An amount column or expression as whole fen, a 64-bit integer on both
    // backends (NULL stays NULL): CAST(ROUND(expr*100) AS BIGINT). Sums and
    // products of amounts are made of these, never of the decimal values,
    // which SQLite keeps as binary floating point. Read with
    // Money::fromFenVariant().
    QString fen(const QString &expr) const;
    // The date part of expr as yyyy/mm/dd ("convert(varchar(10),d,111)").
    QString dateSlashed(const QString &expr) const;
    // The date part of expr as yyyy-mm-dd text.
    QString dateText(const QString &expr) const;
    // Whole days from a to b ("datediff(day,a,b)").
    QString dayDiff(const QString &a, const QString &b) const;
    // The date expr plus n days ("dateadd(day,n,d)"); n is an expression.
    QString addDays(const QString &expr, const QString &n) const;
    // The first n characters of expr ("left(expr,n)").
    QString left(const QString &expr, int n) const;
    // Empties a table ("TRUNCATE TABLE").
    QString truncate(const QString &table) const;

    // Values bound into date columns.
    QVariant dateParam(const QDate &d) const;
    QVariant dateTimeParam(const QDateTime &dt) const;

private:
    Backend m_backend;
};

// Reads a date-and-time value from either backend (QDateTime, or ISO text).
QDateTime toDateTime(const QVariant &v);
// Reads a date value from either backend.
QDate toDate(const QVariant &v);

// True when sql is one statement: no ";" outside literals, quoted names,
// comments and a trigger's BEGIN ... END body, except at the end. Connection::exec refuses anything else.
bool isSingleStatement(const QString &sql);

// True when the error is a unique-key violation on either backend.
bool isUniqueViolation(const QSqlError &e);
// True when a write failed because another session's change stood in its
// way: a key it took first (isUniqueViolation), a deadlock (40P01) or a
// serialization failure (40001). A desk reads such a failure as a change
// meanwhile, never as a database error to show.
bool isWriteConflict(const QSqlError &e);

} // namespace korvel
