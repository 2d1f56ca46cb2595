// The holdings list (典藏管理) on a generated catalogue, on SQLite or
// PostgreSQL at a chosen size (see README: Benchmarks). Each case is one
// query as the form runs it: a connection opened for the action, the list
// read to its end with its copy count and price total.
//
//   bench_holdings [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// Counters: rows (grid rows), copies (listed copies).
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"

#include "cataloguing/holdings/cataloguebrowser.h"
#include "cataloguing/holdings/holdingsquery.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/schema.h"

#include <QCoreApplication>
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
