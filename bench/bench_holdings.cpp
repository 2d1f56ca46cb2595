// The holdings list (典藏管理) on a generated catalogue, on SQLite or
// PostgreSQL at a chosen size (see README: Benchmarks). Each case is one
// query as the form runs it: a connection opened for the action, the list
// read to its end with its copy count and price total.
//
//   bench_holdings [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// Counters: rows (grid rows), copies (listed copies). The form_ cases run
// the query as the form now does (totals from their own statement, the
// grid's first batch of rows read on demand) and print app_ms beside
// bare_ms: the same two statements through QSqlQuery on one open
// connection, the list cut to the same rows by LIMIT.
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"

#include "cataloguing/holdings/cataloguebrowser.h"
#include "cataloguing/holdings/holdingsquery.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/ui/lazyrowsmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korvel;
using namespace korvel::bench;

namespace {

BenchConfig g_cfg;
QString g_setting;

// A class of ordinary size (about 480 titles at 1,000,000).
QString ordinaryClass()
{
    qint64 id = g_cfg.titles / 2;
    while (catalogue::classOf(g_cfg.seed, id) == catalogue::busyClass())
        ++id;
    return catalogue::classOf(g_cfg.seed, id);
}

// The barcode of a copy near the middle of the catalogue (barcodes are
// numbered from 1 in title order, ten digits).
QString middleBarcode()
{
    Connection c;
    if (!c.open(g_setting))
        return QString();
    return c.scalar(QStringLiteral("SELECT barcode FROM sck WHERE zskid = ?"), {g_cfg.titles / 2}).toString();
}

// One list query per iteration, on a warm database: `Lister` is HoldingsList or CatalogueBrowser.
template <typename Lister, typename Result>
void list(benchmark::State &state, const SqlWhere &where, const QString &orderby, qint64 Result::*copies)
{
    Result result;
    auto once = [&] {
        Connection c;
        QString error;
        if (!c.open(g_setting) || !Lister::query(c, where, orderby, &result, &error)) {
            state.SkipWithError(qPrintable(error.isEmpty() ? c.errorText() : error));
            return false;
        }
        return true;
    };
    // Untimed first: the database's pages are read from the disk once.
    if (!once())
        return;
    for (auto _ : state) {
        if (!once())
            return;
        benchmark::DoNotOptimize(result.rows.size());
    }
    state.counters["rows"] = double(result.rows.size());
    state.counters["copies"] = double(result.*copies);
}

void holdings(benchmark::State &state, const SqlWhere &where, const QString &orderby)
{
    list<HoldingsList, HoldingsResult>(state, where, orderby, &HoldingsResult::copyCount);
}

void browser(benchmark::State &state, const SqlWhere &where)
{
    list<CatalogueBrowser, BrowserResult>(state, where, QString(), &BrowserResult::copies);
}

// The form's query: the totals, then the grid model's first batch.
void formQuery(benchmark::State &state, const SqlWhere &where, const QString &orderby)
{
    LazyRowsModel model;
    HoldingsTotals totals;
    QString error;
    auto once = [&] {
        Connection c;
        if (!c.open(g_setting) || !HoldingsList::totals(c, where, &totals, &error)) {
            state.SkipWithError(qPrintable(error.isEmpty() ? c.errorText() : error));
            return false;
        }
        const QString sql = HoldingsList::listStatement(c.dialect(), where.text, orderby);
        if (!model.start(std::move(c), sql, where.values, [](const QSqlQuery &q) {
                return LazyRowsModel::Row{QVariant::fromValue(HoldingsList::readRow(q).bookname)};
            })) {
            state.SkipWithError(qPrintable(model.errorText()));
            return false;
        }
        return true;
    };
    if (!once())
        return;
    qint64 appNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!once())
            return;
        appNs += t.nsecsElapsed();
    }
    model.clear();
    // Bare: the totals statement and the list's first rows.
    Connection c;
    if (!c.open(g_setting)) {
        state.SkipWithError(qPrintable(c.errorText()));
        return;
    }
    const QString totalsSql = HoldingsList::totalsStatement(c.dialect(), where.text);
    const QString listSql = HoldingsList::listStatement(c.dialect(), where.text, orderby)
        + QStringLiteral(" LIMIT %1").arg(model.batchSize());
    auto run = [&](const QString &sql, QSqlQuery &q) {
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        for (int i = 0; ok && i < where.values.size(); ++i)
            q.bindValue(i, where.values[i]);
        ok = ok && q.exec();
        const int columns = q.record().count();
        while (ok && q.next())
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(q.value(i));
        if (!ok)
            state.SkipWithError(qPrintable(q.lastError().text()));
        return ok;
    };
    qint64 bareNs = 0;
    const qint64 calls = qMax<qint64>(1, qint64(state.iterations()));
    for (qint64 i = 0; i < calls; ++i) {
        QElapsedTimer t;
        t.start();
        QSqlQuery a(c.database()), b(c.database());
        if (!run(totalsSql, a) || !run(listSql, b))
            return;
        bareNs += t.nsecsElapsed();
    }
    const double app = appNs / 1e6 / double(state.iterations());
    const double bare = bareNs / 1e6 / double(calls);
    state.counters["app_ms"] = app;
    state.counters["bare_ms"] = bare;
    state.counters["app/bare"] = bare > 0 ? app / bare : 0;
    state.counters["copies"] = double(totals.copyCount);
}

void copiesToMove(benchmark::State &state, const SqlWhere &where)
{
    qint64 n = 0;
    for (auto _ : state) {
        Connection c;
        QString error;
        std::optional<qint64> count;
        if (!c.open(g_setting) || !(count = HoldingsList::copiesToMove(c, where, &error))) {
            state.SkipWithError(qPrintable(error.isEmpty() ? c.errorText() : error));
            return;
        }
        n = *count;
    }
    state.counters["copies"] = double(n);
}

void registerAll()
{
    const SqlWhere byClass{QStringLiteral("zsk.classcode = ?"), {ordinaryClass()}};
    const SqlWhere byBusyClass{QStringLiteral("zsk.classcode = ?"), {catalogue::busyClass()}};
    const SqlWhere byBarcode{QStringLiteral("sck.barcode = ?"), {middleBarcode()}};
    const SqlWhere byTitle{QStringLiteral("zsk.bookname LIKE ? ESCAPE '!'"),
                           {QStringLiteral("%") + catalogue::phraseOf(g_cfg.seed, g_cfg.titles / 3) + QStringLiteral("%")}};
    auto add = [](const char *name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    };
    add("holdings_class", [=](benchmark::State &s) { holdings(s, byClass, QString()); });
    add("holdings_class_by_barcode", [=](benchmark::State &s) { holdings(s, byClass, QStringLiteral("sck.barcode Asc")); });
    add("holdings_busy_class", [=](benchmark::State &s) { holdings(s, byBusyClass, QString()); });
    add("holdings_barcode", [=](benchmark::State &s) { holdings(s, byBarcode, QString()); });
    add("holdings_title_contains", [=](benchmark::State &s) { holdings(s, byTitle, QString()); });
    add("holdings_whole", [](benchmark::State &s) { holdings(s, SqlWhere(), QString()); });
    add("form_whole", [](benchmark::State &s) { formQuery(s, SqlWhere(), QString()); });
    add("form_whole_by_barcode", [](benchmark::State &s) { formQuery(s, SqlWhere(), QStringLiteral("sck.barcode Asc")); });
    add("form_busy_class", [=](benchmark::State &s) { formQuery(s, byBusyClass, QString()); });
    add("form_class", [=](benchmark::State &s) { formQuery(s, byClass, QString()); });
    add("holdings_copies_to_move_busy_class", [=](benchmark::State &s) { copiesToMove(s, byBusyClass); });
    add("browser_class", [=](benchmark::State &s) { browser(s, byClass); });
    add("browser_busy_class", [=](benchmark::State &s) { browser(s, byBusyClass); });
}

void printSummary()
{
    Connection c;
    if (!c.open(g_setting))
        return;
    std::fprintf(stderr, "catalogue on %s: %lld titles, %lld copies (%lld lost or written off)\n",
                 qPrintable(g_cfg.backendName()), c.scalar(QStringLiteral("SELECT COUNT(*) FROM zsk")).toLongLong(),
                 c.scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toLongLong(),
                 c.scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE bookstatus IN ('丢失', '注销')")).toLongLong());
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_setting = openGenerated("bench_holdings", g_cfg, catalogue::fillers());
    if (g_setting.isEmpty())
        return 1;
    printSummary();
    if (g_cfg.generateOnly)
        return 0;
    registerAll();
    return runBenchmarks(&argc, argv, g_cfg);
}
