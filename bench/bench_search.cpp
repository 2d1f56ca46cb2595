// The catalogue search (SearchDesk) on a generated catalogue, on SQLite or
// PostgreSQL at a chosen size (see README: Benchmarks). Each case is one
// load of the result list as the program runs it: a connection opened for
// the action, the list model started on the search and its first screen of
// rows read (or, for the full list, every id read) — no widget item per
// title.
//
//   bench_search [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// Counters: median_ms, p95_ms, target_p95_ms, titles (rows listed).
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/measure.h"

#include "common/database.h"
#include "common/globals.h"
#include "common/ui/lazyrowsmodel.h"
#include "search/titlesearch.h"
#include "search/ui/titlelist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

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

// One search as SearchDesk runs it: a connection opened for the action, the
// list model started on the id statement and the first screen of rows read
// (full: every id of the list read too, as the list fills while the user
// looks). median_ms and p95_ms per call; titles, the rows listed (full) or
// read first.
void load(benchmark::State &state, const std::function<SqlWhere(Connection &)> &where, const QString &orderby,
          bool full, bool indexFirst = false)
{
    Laps laps;
    qint64 titles = 0;
    auto once = [&] {
        QElapsedTimer t;
        t.start();
        Connection c;
        QString error;
        auto model = std::make_unique<LazyRowsModel>();
        TitleList::setUp(model.get());
        if (!c.open(g_setting)) {
            state.SkipWithError(qPrintable(c.errorText()));
            return false;
        }
        const SqlWhere w = where(c);
        if (!TitleList::start(model.get(), std::move(c), g_setting, w, orderby, &error, indexFirst)
            || (full && !model->fetchAll())) {
            state.SkipWithError(qPrintable(error.isEmpty() ? model->errorText() : error));
            return false;
        }
        for (int r = 0; r < qMin(kScreenRows, model->rowCount()); ++r)
            benchmark::DoNotOptimize(model->index(r, 2).data());
        laps.addNs(t.nsecsElapsed());
        titles = model->keyCount();
        return true;  // the model, going, stops a statement still running
    };
    if (!once())
        return;
    for (auto _ : state)
        if (!once())
            return;
    laps.report(state);
    state.counters["titles"] = double(titles);
}

void registerAll()
{
    const QString title = wholeTitle();
    const QString isbn = wholeIsbn();
    const QString barcode = middleBarcode();
    const QString two = catalogue::phraseOf(g_cfg.seed, g_cfg.titles / 5).right(2);
    const QString author = catalogue::authorOf(g_cfg.seed, g_cfg.titles / 4);
    const QString cls = catalogue::classOf(g_cfg.seed, g_cfg.titles / 6);
    auto field = [](const QString &key, const QString &value) {
        return [key, value](Connection &c) { return FieldSearch::condition(c.dialect(), key, value); };
    };
    // target: the case's target in milliseconds (0 for none), of the 95th
    // percentile unless measure says otherwise.
    auto add = [](const std::string &name, auto fn, double target, Measure measure = Measure::P95) {
        benchmark::RegisterBenchmark(name.c_str(), [fn, target, measure](benchmark::State &s) {
            fn(s);
            if (target > 0)
                setTarget(s, target, measure);
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    std::fprintf(stderr, "title fragment \"%s\", ISBN %s, barcode %s, two characters \"%s\", author \"%s\", class %s\n",
                 qPrintable(title), qPrintable(isbn), qPrintable(barcode), qPrintable(two), qPrintable(author),
                 qPrintable(cls));
    // Every field search, fragments of one, two and more characters, a
    // whole ISBN (one title), long fragments of many titles (a publisher's
    // 7 %, the busy class's 5.6 %), and runs cut apart by a wildcard, with
    // hits (第%卷: the volumes, 12.5 %) and without (卷%第: every volume
    // holds both characters, never in that order): the first screen within
    // 100 ms (95th percentile).
    const struct { const char *name; const char *key; QString value; } searches[] = {
        {"title_1char", "bookname", two.left(1)},
        {"title_2chars", "bookname", two},
        {"title_fragment", "bookname", title},
        {"author_1char", "author", author.left(1)},
        {"author_2chars", "author", author.left(2)},
        {"author_whole", "author", author},
        {"class_1char", "classcode", cls.left(1)},
        {"class_2chars", "classcode", cls.left(2)},
        {"class_whole", "classcode", cls},
        {"publisher_2chars", "publisher", QStringLiteral("中华")},
        {"publisher_1char", "publisher", QStringLiteral("科")},
        {"isbn_2chars", "ISBN", isbn.right(2)},
        {"isbn_whole", "ISBN", isbn},
        {"publisher_long_many", "publisher", QStringLiteral("中华书局")},
        {"class_busy", "classcode", catalogue::busyClass()},
        {"title_wildcard", "bookname", QStringLiteral("第%卷")},
        {"title_wildcard_no_hit", "bookname", QStringLiteral("卷%第")},
    };
    for (const auto &k : searches)
        add(std::string("search_") + k.name,
            [=](benchmark::State &s) {
                load(s, field(QLatin1String(k.key), k.value), QString(), false,
                     FieldSearch::indexFirst(QueryBuilder::dialectForSetting(g_setting), QLatin1String(k.key), k.value));
            }, 100);
    add("search_barcode", [=](benchmark::State &s) {
        load(s, [=](Connection &c) { return FieldSearch::barcodeCondition(c, barcode); }, QString(), false);
    }, 100);
    add("search_whole_by_bookname", [](benchmark::State &s) {
        load(s, [](Connection &) { return SqlWhere(); }, QStringLiteral("bookname"), false);
    }, 100);
    // The list in the stored order 正题名: a fragment of one character in
    // a fifth of the titles (论), and a whole title (about 20 titles).
    const struct { const char *name; QString value; } sorted[] = {
        {"title_1char_by_bookname", QStringLiteral("论")},
        {"title_fragment_by_bookname", title},
    };
    for (const auto &k : sorted)
        add(std::string("search_") + k.name, [=](benchmark::State &s) {
            load(s, field(QStringLiteral("bookname"), k.value), QStringLiteral("bookname"), false,
                 FieldSearch::indexFirst(QueryBuilder::dialectForSetting(g_setting), QStringLiteral("bookname"), k.value));
        }, 100);
    // The whole list of a search with about 100,000 hits (a publisher's
    // books at the scale of a million titles): within a second (median).
    add("search_publisher_full_list", [](benchmark::State &s) {
        load(s, [](Connection &c) {
            return FieldSearch::condition(c.dialect(), QStringLiteral("publisher"), QStringLiteral("中华"));
        }, QString(), true);
    }, 1000, Measure::Median);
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
