#pragma once
// The benchmark database: a generated catalogue at a chosen size on SQLite
// or PostgreSQL, made once and reused. Programs that need more tables
// (readers, loans, orders, periodicals) add fillers of their own; each
// filler is run once per database and recorded in bench_filled.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace korvel {
class Connection;
}

namespace korvel::bench {

enum class Backend { SQLite, PostgreSQL };

struct BenchConfig {
    Backend backend = Backend::SQLite;
    qint64 titles = 100000;
    quint64 seed = 20261217;
    QString sqliteDir;   // where the SQLite files are kept
    QString postgres;    // connection setting of the PostgreSQL server's database
    bool generateOnly = false;

    // Reads KORVEL_BENCH_DB (sqlite|postgres), KORVEL_BENCH_SIZE,
    // KORVEL_BENCH_DIR, KORVEL_TEST_PG, then the flags --db, --size and
    // --generate, which are taken out of argv.
    static BenchConfig fromEnvironment(int *argc, char **argv);
    QString backendName() const { return backend == Backend::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres"); }
};

// Where a filler writes its rows: prepared inserts (SQLite) or COPY
// through libpq (PostgreSQL), inside the filler's transaction.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual bool beginTable(const QString &table, const QStringList &columns) = 0;
    virtual bool row(const QVariantList &values) = 0;
    virtual bool endTable() = 0;
    QString error;
    QStringList tables; // the tables begun, analysed after the filler

};

struct FillContext {
    Connection &conn;
    RowSink &sink;
    qint64 titles;
    quint64 seed;
};

struct TableFiller {
    QString name;
    std::function<bool(FillContext &ctx, QString *error)> fill;
};

// Opens (making when missing) the database of this configuration and runs
// every filler it has not recorded yet, each in one transaction. Returns
// the connection setting, or an empty text with *error.
QString prepareDatabase(const BenchConfig &cfg, const QList<TableFiller> &fillers, QString *error);

// A 64-bit mix of the seed and a number: every generated value is a pure
// function of (seed, row, purpose), so benchmarks know what is stored.
quint64 mix(quint64 seed, quint64 n, quint64 purpose = 0);

} // namespace korvel::bench
