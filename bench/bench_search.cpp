// The catalogue search (SearchDesk) on a generated catalogue, on SQLite or
// PostgreSQL at a chosen size (see README: Benchmarks). Each case is one
// load of the result list as the program runs it: a connection opened for
// the action, the list's ids read in order (the count), and the list model
// reset with its first screen of rows read — no widget item per title.
//
//   bench_search [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// Counters: titles (rows of the list).
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"

#include "common/database.h"
#include "common/globals.h"
#include "search/titlerowsmodel.h"
#include "search/titlesearch.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

using namespace korvel;
using namespace korvel::bench;
using namespace korvel::search;

namespace {

BenchConfig g_cfg;
QString g_setting;

// The rows of the first screen of the list.
constexpr int kScreenRows = 30;

QString middleBarcode()
{
    Connection c;
    if (!c.open(g_setting))
        return QString();
    return c.scalar(QStringLiteral("SELECT barcode FROM sck WHERE zskid = ? AND bookstatus = '库本'"),
                    {g_cfg.titles / 2})
        .toString();
}

// A whole generated title without its volume: found in about titles / 48,000 × 20 titles.
QString wholeTitle()
{
    QString t = catalogue::titleOf(g_cfg.seed, g_cfg.titles / 3);
    const int volume = t.indexOf(QStringLiteral("（"));
    return volume > 0 ? t.left(volume) : t;
}

QString wholeIsbn()
{
    for (qint64 id = g_cfg.titles / 4;; ++id)
        if (!catalogue::isbnOf(g_cfg.seed, id).isEmpty())
            return catalogue::isbnOf(g_cfg.seed, id);
}

void load(benchmark::State &state, const std::function<SqlWhere(Connection &)> &where, const QString &orderby)
{
    TitleRowsModel model;
    qint64 titles = 0;
    auto once = [&] {
        Connection c;
        std::vector<qint64> ids;
        QString error;
        if (!c.open(g_setting) || !TitleSearch::loadIds(c, where(c), orderby, &ids, &error)) {
            state.SkipWithError(qPrintable(error.isEmpty() ? c.errorText() : error));
            return false;
        }
        c.close();
        titles = qint64(ids.size());
        model.reset(std::move(ids), g_setting);
        for (int r = 0; r < qMin(kScreenRows, model.rowCount()); ++r)
            benchmark::DoNotOptimize(model.index(r, 2).data());
        return true;
    };
    if (!once())
        return;
    for (auto _ : state)
        if (!once())
            return;
    state.counters["titles"] = double(titles);
}

void registerAll()
{
    const QString title = wholeTitle();
    const QString isbn = wholeIsbn();
    const QString barcode = middleBarcode();
    const QString two = catalogue::phraseOf(g_cfg.seed, g_cfg.titles / 5).right(2);
    auto field = [](const QString &key, const QString &value) {
        return [key, value](Connection &c) { return FieldSearch::condition(c.dialect(), key, value); };
    };
    auto add = [](const char *name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    std::fprintf(stderr, "title fragment \"%s\", ISBN %s, barcode %s, two characters \"%s\"\n", qPrintable(title),
                 qPrintable(isbn), qPrintable(barcode), qPrintable(two));
    add("search_title_fragment", [=](benchmark::State &s) { load(s, field(QStringLiteral("bookname"), title), QString()); });
    add("search_isbn", [=](benchmark::State &s) { load(s, field(QStringLiteral("ISBN"), isbn), QString()); });
    add("search_barcode", [=](benchmark::State &s) {
        load(s, [=](Connection &c) { return FieldSearch::barcodeCondition(c, barcode); }, QString());
    });
    add("search_two_characters", [=](benchmark::State &s) { load(s, field(QStringLiteral("bookname"), two), QString()); });
    add("search_whole_by_bookname", [](benchmark::State &s) {
        load(s, [](Connection &) { return SqlWhere(); }, QStringLiteral("bookname"));
    });
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_setting = openGenerated("bench_search", g_cfg, catalogue::fillers());
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    registerAll();
    return runBenchmarks(&argc, argv, g_cfg);
}
