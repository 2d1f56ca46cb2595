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
#include <vector>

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
void load(benchmark::State &state, const std::function<TitleCondition(Connection &)> &where, const QString &orderby,
          bool full)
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
        const TitleCondition w = where(c);
        if (!TitleList::start(model.get(), std::move(c), g_setting, w, orderby, &error)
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

// One condition of the combined search: the field (of JsMain::LoadQuery's
// six) and the text under 包含; a group ends where close holds.
struct Typed {
    int field;
    const char *value;
    bool close = false;
};

// The query-condition dialog of the combined search with its conditions added.
QueryBuilder dialog(const Dialect &dialect, const std::vector<Typed> &conditions)
{
    QueryBuilder b(dialect);
    b.setFields(QueryBuilder::parseFields(QStringLiteral("bookname,author,isbn,classcode,publisher,catatime"),
                                          QStringLiteral("书名,著者,ISBN,分类号,出版社,入库日期"),
                                          QStringLiteral("字符,字符,字符,字符,字符,日期")));
    for (const Typed &t : conditions) {
        b.addCondition(t.field, QStringLiteral("包含"), QString::fromUtf8(t.value));
        if (t.close)
            b.closeGroup();
    }
    return b;
}

// bare_ms: the list's condition read whole by one statement in id order
// (three runs, the median), as a program without the list's plans would
// read it.
void bare(benchmark::State &state, const SqlWhere &where)
{
    Connection c;
    if (!c.open(g_setting)) {
        state.SkipWithError(qPrintable(c.errorText()));
        return;
    }
    Laps whole;
    QString error;
    if (!readWhole(c.database(), TitleSearch::idStatement(c.dialect(), where, QStringLiteral("zskid")), where.values, 3,
                   &whole, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    state.counters["bare_ms"] = whole.median();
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
        return [key, value](Connection &c) { return FieldSearch::search(c.dialect(), key, value); };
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
                load(s, field(QLatin1String(k.key), k.value), QString(), false);
            }, 100);
    add("search_barcode", [=](benchmark::State &s) {
        load(s, [=](Connection &c) { return TitleCondition(FieldSearch::barcodeCondition(c, barcode)); }, QString(), false);
    }, 100);
    add("search_whole_by_bookname", [](benchmark::State &s) {
        load(s, [](Connection &) { return TitleCondition(); }, QStringLiteral("bookname"), false);
    }, 100);
    // The list in the stored order 正题名: a fragment of one character in
    // a fifth of the titles (论), and a whole title (about 20 titles).
    const struct { const char *name; QString value; } sorted[] = {
        {"title_1char_by_bookname", QStringLiteral("论")},
        {"title_fragment_by_bookname", title},
    };
    for (const auto &k : sorted)
        add(std::string("search_") + k.name, [=](benchmark::State &s) {
            load(s, field(QStringLiteral("bookname"), k.value), QStringLiteral("bookname"), false);
        }, 100);
    // The combined search (综合检索) as the query-condition dialog builds it:
    // two fields joined by AND and by OR, fragments of one, two and more
    // characters, common and rare; and one in the dialog's orders of 书名
    // down and up (first screen within 100 ms, 95th percentile).
    const struct { const char *name; std::vector<Typed> conditions; const char *order; } combined[] = {
        {"combined_title3_and_author2", {{0, "计算机"}, {1, "王伟"}}, ""},
        {"combined_title2_and_author2", {{0, "文学"}, {1, "王伟"}}, ""},
        {"combined_title1_and_author1", {{0, "论"}, {1, "王"}}, ""},
        {"combined_title1_and_publisher4", {{0, "论"}, {4, "中华书局"}}, ""},
        {"combined_title1_or_author2", {{0, "论", true}, {1, "王伟"}}, ""},
        {"combined_title3_or_author2", {{0, "计算机", true}, {1, "王伟"}}, ""},
        {"combined_publisher2_or_class1", {{4, "中华", true}, {3, "K"}}, ""},
        {"combined_title2_and_author1_by_bookname_desc", {{0, "文学"}, {1, "王"}}, "bookname Desc"},
        {"combined_title2_and_author1_by_bookname_asc", {{0, "文学"}, {1, "王"}}, "bookname Asc"},
        {"combined_publisher2_by_bookname_desc", {{4, "中华"}}, "bookname Desc"},
    };
    for (const auto &k : combined)
        add(std::string("search_") + k.name, [=](benchmark::State &s) {
            load(s, [=](Connection &c) { return FieldSearch::combined(dialog(c.dialect(), k.conditions)); },
                 QString::fromLatin1(k.order), false);
        }, 100);
    // Every order the lists offer: each field of the sort-order dialog (the
    // stored order), over the whole catalogue and over a publisher's 7 %
    // (中华, 71,460 titles at 1,000,000), and each down as the
    // query-condition dialog asks for it; and all six in turn.
    for (const char *order : {"bookname", "author", "ISBN", "classcode", "publisher", "catatime"}) {
        const QString up = QString::fromLatin1(order), down = up + QStringLiteral(" Desc");
        const std::string name = QString::fromLatin1(order).toLower().toStdString();
        if (up != QLatin1String("bookname"))
            add("search_whole_by_" + name, [=](benchmark::State &s) {
                load(s, [](Connection &) { return TitleCondition(); }, up, false);
            }, 100);
        add("search_publisher_2chars_by_" + name, [=](benchmark::State &s) {
            load(s, field(QStringLiteral("publisher"), QStringLiteral("中华")), up, false);
        }, 100);
        add("search_publisher_2chars_by_" + name + "_desc", [=](benchmark::State &s) {
            load(s, field(QStringLiteral("publisher"), QStringLiteral("中华")), down, false);
        }, 100);
    }
    add("search_publisher_2chars_by_all_six", [=](benchmark::State &s) {
        load(s, field(QStringLiteral("publisher"), QStringLiteral("中华")),
             QStringLiteral("bookname,author,ISBN,classcode,publisher,catatime"), false);
    }, 100);
    // An ISBN prefix that almost every title holds (978-7-5: 97 %), searched
    // after the warning; its first screen through the index in id order.
    add("search_isbn_prefix_most", [=](benchmark::State &s) {
        load(s, field(QStringLiteral("ISBN"), QStringLiteral("978-7-5")), QString(), false);
    }, 100);
    // The whole list of a search with about 100,000 hits (a publisher's
    // books at the scale of a million titles): within a second (median),
    // and its slowest run within twice the same condition read whole by one
    // statement (bare_ms).
    add("search_publisher_full_list", [](benchmark::State &s) {
        load(s, [](Connection &c) {
            return FieldSearch::search(c.dialect(), QStringLiteral("publisher"), QStringLiteral("中华"));
        }, QString(), true);
        bare(s, FieldSearch::condition(QueryBuilder::dialectForSetting(g_setting), QStringLiteral("publisher"),
                                       QStringLiteral("中华")));
        s.counters["target_slowest_ratio"] = 2;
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
