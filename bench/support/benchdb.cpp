#include "support/benchdb.h"

#include "common/connectionstring.h"
#include "common/database.h"
#include "common/loancounts.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>

namespace korvel::bench {

quint64 mix(quint64 seed, quint64 n, quint64 purpose)
{
    // splitmix64 over the three inputs
    quint64 z = seed * 0x9E3779B97F4A7C15ull + n * 0xBF58476D1CE4E5B9ull + purpose * 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

BenchConfig BenchConfig::fromEnvironment(int *argc, char **argv)
{
    BenchConfig c;
    if (qEnvironmentVariable("KORVEL_BENCH_DB") == QLatin1String("postgres"))
        c.backend = Backend::PostgreSQL;
    if (qEnvironmentVariableIsSet("KORVEL_BENCH_SIZE"))
        c.titles = qEnvironmentVariable("KORVEL_BENCH_SIZE").toLongLong();
    c.sqliteDir = qEnvironmentVariable("KORVEL_BENCH_DIR", QStringLiteral("/tmp/korvel-bench"));
    c.postgres = qEnvironmentVariable("KORVEL_TEST_PG");
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--generate") == 0) {
            c.generateOnly = true;
        } else if (std::strcmp(a, "--size") == 0 && i + 1 < *argc) {
            c.titles = QByteArray(argv[++i]).toLongLong();
        } else if (std::strcmp(a, "--db") == 0 && i + 1 < *argc) {
            c.backend = std::strcmp(argv[++i], "postgres") == 0 ? Backend::PostgreSQL : Backend::SQLite;
        } else {
            argv[out++] = argv[i];
        }
    }
    *argc = out;
    if (c.titles < 1000)
        c.titles = 1000;
    return c;
}

namespace {

// Bulk loading: a table's secondary indexes and triggers are dropped
// before its first row and made again once the filler is done, as one
// sorted build each instead of one update a row. The indexes behind a
// primary key or unique constraint stay. SQLite's full-text tables kept by
// the dropped triggers are rebuilt from their content tables, and the loans
// per reader and year (common/loancounts.h) are counted again from the
// loans.
class IndexesAside {
public:
    explicit IndexesAside(Connection &c) : m_conn(c) {}

    bool setAside(const QString &table, QString *error)
    {
        const QString key = table.toLower();
        if (m_tables.contains(key))
            return true;
        m_tables << key;
        QSqlQuery q;
        const bool pg = m_conn.dialect().isPostgres();
        const QString list = pg
            ? QStringLiteral("SELECT i.indexname, i.indexdef FROM pg_indexes i WHERE i.schemaname = current_schema() "
                             "AND i.tablename = ? AND NOT EXISTS (SELECT 1 FROM pg_constraint k "
                             "WHERE k.conindid = (quote_ident(i.schemaname) || '.' || quote_ident(i.indexname))::regclass)")
            : QStringLiteral("SELECT name, sql, type FROM sqlite_master WHERE lower(tbl_name) = ? "
                             "AND type IN ('index', 'trigger') AND sql IS NOT NULL");
        if (!m_conn.exec(list, {key}, &q)) {
            *error = m_conn.errorText();
            return false;
        }
        QList<QPair<QString, QString>> found;
        while (q.next()) {
            found.append({q.value(0).toString(), q.value(1).toString()});
            // Once a table, however many triggers keep its indexes.
            if (!pg && q.value(2).toString() == QLatin1String("trigger") && !m_rebuild.contains(key))
                m_rebuild << key;
        }
        // PostgreSQL's row triggers (COPY fires them) are switched off
        // instead, and on again afterwards.
        if (pg) {
            const QVariant triggers = m_conn.scalar(
                QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE NOT tgisinternal AND tgrelid = to_regclass(?)"), {key});
            if (!triggers.isValid()) {
                *error = m_conn.errorText();
                return false;
            }
            if (triggers.toInt() > 0) {
                if (!m_conn.exec(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(key))) {
                    *error = m_conn.errorText();
                    return false;
                }
                m_made << QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(key);
                m_rebuild << key;
            }
        }
        for (const auto &[name, sql] : found) {
            const bool trigger = sql.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive);
            if (!m_conn.exec(QStringLiteral("DROP %1 %2").arg(trigger ? QStringLiteral("TRIGGER") : QStringLiteral("INDEX"), name))) {
                *error = m_conn.errorText();
                return false;
            }
            m_made << sql;
        }
        return true;
    }

    // A statement of the rebuild, with its time on stderr when it is long
    // enough to matter for the generator's time.
    bool timed(const QString &sql, QString *error)
    {
        QElapsedTimer t;
        t.start();
        if (!m_conn.exec(sql)) {
            *error = m_conn.errorText() + QStringLiteral(" in ") + sql;
            return false;
        }
        if (t.elapsed() >= 1000)
            std::fprintf(stderr, "  %.1f s: %s\n", t.elapsed() / 1000.0, qPrintable(sql.left(100)));
        return true;
    }

    bool restore(QString *error)
    {
        for (const QString &sql : std::as_const(m_made))
            if (!timed(sql, error))
                return false;
        m_made.clear();
        // The loans per reader and year, kept by the loan tables' triggers.
        if ((m_rebuild.contains(QStringLiteral("jhsk")) || m_rebuild.contains(QStringLiteral("jhslsk")))
            && !loancounts::refill(m_conn, error))
            return false;
        for (const QString &table : std::as_const(m_rebuild)) {
            if (m_conn.dialect().isPostgres())
                continue;
            QSqlQuery q;
            if (!m_conn.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "AND sql LIKE 'CREATE VIRTUAL TABLE%' AND lower(sql) LIKE ?"),
                             {QStringLiteral("%content='%1'%").arg(table)}, &q)) {
                *error = m_conn.errorText();
                return false;
            }
            QStringList fts;
            while (q.next())
                fts << q.value(0).toString();
            // Each index built from large runs in memory (256 MB instead of
            // 1 MB) and merged once at the end, instead of from thousands of
            // small segments merged again and again; then set back as a
            // working database has it.
            for (const QString &name : fts)
                for (const QString &sql : {QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('hashsize', 268435456)"),
                                           QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('automerge', 0)"),
                                           QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')"),
                                           QStringLiteral("INSERT INTO %1(%1) VALUES ('optimize')"),
                                           QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('automerge', 4)"),
                                           QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('hashsize', 1048576)")})
                    if (!timed(sql.arg(name), error))
                        return false;
        }
        m_rebuild.clear();
        return true;
    }

private:
    Connection &m_conn;
    QStringList m_tables; // set aside already (lower case)
    QStringList m_made;   // the statements that make them again
    QStringList m_rebuild;
};

class SqliteSink : public RowSink {
public:
    SqliteSink(Connection &c, IndexesAside &aside) : m_conn(c), m_aside(aside) {}
    bool beginTable(const QString &table, const QStringList &columns) override
    {
        tables << table;
        if (!m_aside.setAside(table, &error))
            return false;
        m_query = m_conn.query();
        const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(','));
        if (!m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QLatin1Char(',')), marks))) {
            error = m_query.lastError().text();
            return false;
        }
        return true;
    }
    bool row(const QVariantList &values) override
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec()) {
            error = m_query.lastError().text();
            return false;
        }
        return true;
    }
    bool endTable() override
    {
        m_query.finish();
        m_query = QSqlQuery();
        return true;
    }

private:
    Connection &m_conn;
    IndexesAside &m_aside;
    QSqlQuery m_query;
};

// COPY … FROM STDIN in text form on the connection's own libpq session, so
// the rows join the open transaction.
class CopySink : public RowSink {
public:
    CopySink(Connection &c, IndexesAside &aside) : m_aside(aside)
    {
        const QVariant h = c.database().driver()->handle();
        if (h.isValid() && (std::strcmp(h.typeName(), "PGconn*") == 0 || std::strcmp(h.typeName(), "pg_conn*") == 0))
            m_pg = *static_cast<PGconn *const *>(h.constData());
        else
            m_handleType = QString::fromLatin1(h.typeName());
    }
    bool beginTable(const QString &table, const QStringList &columns) override
    {
        tables << table;
        if (!m_aside.setAside(table, &error))
            return false;
        if (!m_pg) {
            error = QStringLiteral("no libpq handle (driver handle: %1)").arg(m_handleType);
            return false;
        }
        const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(','))).toUtf8();
        PGresult *res = PQexec(m_pg, sql.constData());
        const bool ok = PQresultStatus(res) == PGRES_COPY_IN;
        if (!ok)
            error = QString::fromUtf8(PQerrorMessage(m_pg));
        PQclear(res);
        m_buffer.clear();
        return ok;
    }
    bool row(const QVariantList &values) override
    {
        for (int i = 0; i < values.size(); ++i) {
            if (i)
                m_buffer += '\t';
            const QVariant &v = values[i];
            if (v.isNull()) {
                m_buffer += "\\N";
                continue;
            }
            const QByteArray text = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                                 : v.toString().toUtf8();
            for (char ch : text) {
                switch (ch) {
                case '\\': m_buffer += "\\\\"; break;
                case '\t': m_buffer += "\\t"; break;
                case '\n': m_buffer += "\\n"; break;
                case '\r': m_buffer += "\\r"; break;
                default: m_buffer += ch;
                }
            }
        }
        m_buffer += '\n';
        return m_buffer.size() < (1 << 20) || flush();
    }
    bool endTable() override
    {
        if (!flush())
            return false;
        if (PQputCopyEnd(m_pg, nullptr) != 1) {
            error = QString::fromUtf8(PQerrorMessage(m_pg));
            return false;
        }
        bool ok = true;
        while (PGresult *res = PQgetResult(m_pg)) {
            if (PQresultStatus(res) != PGRES_COMMAND_OK) {
                ok = false;
                error = QString::fromUtf8(PQresultErrorMessage(res));
            }
            PQclear(res);
        }
        return ok;
    }

private:
    bool flush()
    {
        if (!m_buffer.isEmpty() && PQputCopyData(m_pg, m_buffer.constData(), int(m_buffer.size())) != 1) {
            error = QString::fromUtf8(PQerrorMessage(m_pg));
            return false;
        }
        m_buffer.clear();
        return true;
    }
    IndexesAside &m_aside;
    PGconn *m_pg = nullptr;
    QString m_handleType;
    QByteArray m_buffer;
};

// The setting of the benchmark database, made when missing.
QString databaseSetting(const BenchConfig &cfg, QString *error)
{
    if (cfg.backend == Backend::SQLite) {
        QDir().mkpath(cfg.sqliteDir);
        ConnectionSpec s;
        s.driver = kDriverSQLite;
        s.server = QStringLiteral("localhost");
        s.database = QDir(cfg.sqliteDir).filePath(QStringLiteral("catalogue-%1.db").arg(cfg.titles));
        const QString setting = s.toString();
        Connection c;
        if (!c.open(setting, true, true)) {
            *error = c.errorText();
            return QString();
        }
        return setting;
    }
    if (cfg.postgres.isEmpty()) {
        *error = QStringLiteral("no PostgreSQL server (set KORVEL_TEST_PG, as scripts/bench.sh does)");
        return QString();
    }
    const QString name = QStringLiteral("korvel_bench_%1").arg(cfg.titles);
    Connection server;
    if (!server.open(cfg.postgres, false)) {
        *error = server.errorText();
        return QString();
    }
    if (!server.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid()
        && !server.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        *error = server.errorText();
        return QString();
    }
    server.close();
    ConnectionSpec s = ConnectionSpec::parse(cfg.postgres);
    s.database = name;
    const QString setting = s.toString();
    Connection c;
    if (!c.open(setting, true)) {
        *error = c.errorText();
        return QString();
    }
    return setting;
}

} // namespace

QString prepareDatabase(const BenchConfig &cfg, const QList<TableFiller> &fillers, QString *error)
{
    const QString setting = databaseSetting(cfg, error);
    if (setting.isEmpty())
        return QString();
    Connection c;
    if (!c.open(setting)
        || !c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_filled (filler TEXT NOT NULL, titles BIGINT, "
                                  "seed BIGINT, seconds DOUBLE PRECISION)"))) {
        *error = c.errorText();
        return QString();
    }
    for (const TableFiller &f : fillers) {
        const QVariant done = c.scalar(QStringLiteral("SELECT titles FROM bench_filled WHERE filler = ? AND seed = ?"),
                                       {f.name, qint64(cfg.seed)});
        if (done.isValid()) {
            if (done.toLongLong() != cfg.titles) {
                *error = QStringLiteral("%1 was filled at another size").arg(f.name);
                return QString();
            }
            continue;
        }
        std::fprintf(stderr, "filling %s (%lld titles, %s)...\n", qPrintable(f.name), qlonglong(cfg.titles),
                     qPrintable(cfg.backendName()));
        QElapsedTimer t;
        t.start();
        IndexesAside aside(c);
        SqliteSink sqlite(c, aside);
        CopySink copy(c, aside);
        RowSink &sink = c.dialect().isPostgres() ? static_cast<RowSink &>(copy) : sqlite;
        FillContext ctx{c, sink, cfg.titles, cfg.seed};
        // SQLite: room for the index builds' sorting, given back afterwards,
        // and no journal and no syncing while the rows go in: a fill that
        // fails leaves a file to delete, not one to repair, and the pages
        // are written once instead of to the WAL and again at its checkpoint.
        const bool sqliteFill = !c.dialect().isPostgres();
        const QString synchronous = sqliteFill ? c.scalar(QStringLiteral("PRAGMA synchronous")).toString() : QString();
        if (sqliteFill
            && (!c.exec(QStringLiteral("PRAGMA cache_size = -524288")) || !c.exec(QStringLiteral("PRAGMA journal_mode = OFF"))
                || !c.exec(QStringLiteral("PRAGMA synchronous = OFF")))) {
            *error = c.errorText();
            return QString();
        }
        if (!c.begin()) {
            *error = c.errorText();
            return QString();
        }
        QString why;
        if (!f.fill(ctx, &why) || !aside.restore(&why)) {
            *error = f.name + QStringLiteral(": ") + (why.isEmpty() ? sink.error : why);
            c.rollback();
            return QString();
        }
        const double seconds = t.elapsed() / 1000.0;
        if (!c.exec(QStringLiteral("INSERT INTO bench_filled (filler, titles, seed, seconds) VALUES (?, ?, ?, ?)"),
                    {f.name, cfg.titles, qint64(cfg.seed), seconds})
            || !c.commit()) {
            *error = c.errorText();
            c.rollback();
            return QString();
        }
        if (sqliteFill
            && (!c.exec(QStringLiteral("PRAGMA cache_size = -2000")) || !c.exec(QStringLiteral("PRAGMA journal_mode = WAL"))
                || !c.exec(QStringLiteral("PRAGMA synchronous = %1").arg(synchronous.toInt())))) {
            *error = c.errorText();
            return QString();
        }
        // PostgreSQL: vacuumed as well, as autovacuum would have done on a
        // working database; else every index-only scan reads the table too.
        for (const QString &table : sink.tables)
            c.exec((c.dialect().isPostgres() ? QStringLiteral("VACUUM (ANALYZE) %1") : QStringLiteral("ANALYZE %1")).arg(table));
        std::fprintf(stderr, "filled %s in %.1f s\n", qPrintable(f.name), t.elapsed() / 1000.0);
    }
    return setting;
}

} // namespace korvel::bench
