// The cataloguing desk's reads and its save on a generated catalogue, on
// SQLite or PostgreSQL at a chosen size (see README: Benchmarks).
//
//   bench_catalogue [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// Each case times the plain class as the desk calls it (a Connection opened
// per user action), then runs the statements that one such call sent,
// recorded through the connection's statement observer, directly through
// QSqlQuery on one open connection ("bare"). Counters (support/measure.h):
// median_ms, p95_ms and bare_ms per call, target_ms (of the median) or
// target_p95_ms where the case has a target, anon_mb = the peak of the
// program's own memory while the timed calls run, statements = statements one call sends (transaction commands
// and the pooled connection's liveness check included), round_trips =
// commands one timed call sent to the database (counted where the
// connection layer sends them: on PostgreSQL each PREPARE, EXECUTE and
// DEALLOCATE is one), peak_mb = the process's peak resident memory
// (getrusage ru_maxrss) when the timed calls end, before the bare run; run
// one case alone (--benchmark_filter) for its own peak.
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/measure.h"

#include "cataloguing/copycat/precataloguesearch.h"
#include "cataloguing/workstation/booknumbers.h"
#include "cataloguing/workstation/fieldchecks.h"
#include "cataloguing/workstation/fundstatistics.h"
#include "cataloguing/workstation/titlecatalogue.h"
#include "cataloguing/workstation/titlefinder.h"
#include "cataloguing/workstation/titlesave.h"
#include "cataloguing/workstation/ui/bmfindfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/titleindex.h"
#include "common/ui/lazyrowsmodel.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace korvel;
using namespace korvel::bench;

namespace {

BenchConfig g_cfg;
QString g_setting;
const char *g_current = "";

// Times op (the Time column; median_ms and p95_ms over the calls), then the
// bare statements of one call for as many calls (at most about two seconds
// of them; bare_ms is their median). `reset` runs after the recorded call
// and after the timed loop (a save's clean-up).
void measure(benchmark::State &state, const Op &op, const std::function<void()> &reset = {}, bool rollback = false)
{
    QString error;
    bool ok = false;
    const QList<Statement> log = recordStatements(op, &ok, &error);
    if (!ok) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    if (reset)
        reset();
    Laps app;
    const qint64 tripsBefore = pool::roundTrips();
    double anonPeak = 0;
    {
        const AnonPeak anon;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            if (!op(&error)) {
                state.SkipWithError(qPrintable(error));
                break;
            }
            app.addNs(t.nsecsElapsed());
        }
        anonPeak = anon.megabytes();
    }
    const qint64 trips = pool::roundTrips() - tripsBefore;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (reset)
        reset();
    if (state.error_occurred())
        return;
    Connection c;
    if (!c.open(g_setting)) {
        state.SkipWithError(qPrintable(c.errorText()));
        return;
    }
    Laps bare;
    QElapsedTimer total;
    total.start();
    while (qint64(bare.count()) < qint64(state.iterations()) && (bare.empty() || total.elapsed() < 2000)) {
        QElapsedTimer t;
        t.start();
        if (!replayStatements(c.database(), log, rollback, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        bare.addNs(t.nsecsElapsed());
    }
    app.report(state);
    state.counters["bare_ms"] = bare.median();
    state.counters["app/bare"] = bare.median() > 0 ? app.median() / bare.median() : 0;
    state.counters["statements"] = double(log.size());
    state.counters["round_trips"] = double(trips) / double(state.iterations());
    state.counters["peak_mb"] = usage.ru_maxrss / 1024.0;
    state.counters["anon_mb"] = anonPeak;
    // KORVEL_BENCH_STATEMENTS=1: each statement of one bare call with its time.
    QList<qint64> ns;
    if (qEnvironmentVariableIsSet("KORVEL_BENCH_STATEMENTS") && replayStatements(c.database(), log, rollback, &error, &ns)) {
        std::fprintf(stderr, "-- %s\n", g_current);
        for (int i = 0; i < log.size() && i < ns.size(); ++i)
            std::fprintf(stderr, "%10.3f ms  %s\n", ns[i] / 1e6, qPrintable(log[i].sql.left(160)));
    }
}

// Opens a connection as a user action does.
bool openAction(Connection &c, QString *error)
{
    if (c.open(g_setting))
        return true;
    *error = c.errorText();
    return false;
}

// A title that has an ISBN of its own, near the middle of the catalogue.
qint64 titleWithIsbn()
{
    qint64 id = g_cfg.titles / 2;
    while (catalogue::isbnOf(g_cfg.seed, id) != catalogue::ownIsbn(id))
        ++id;
    return id;
}

// The finder and the pre-cataloguing search as their lists show them: the
// first batch of hits (the rest is read as the list is scrolled).
void finder(benchmark::State &state, TitleFinder::By by, const QString &text)
{
    qint64 hits = 0;
    measure(state, [&](QString *error) {
        Connection c;
        if (!openAction(c, error))
            return false;
        TitleFinder f(c);
        QList<FoundTitle> found;
        if (!f.findAfter(by, text, TitleFinder::kBeforeFirst, TitleFinder::kBatch, &found)) {
            *error = f.errorText();
            return false;
        }
        hits = found.size();
        return true;
    });
    state.counters["hits"] = double(hits);
}

// The finder's list read to its end as the form reads it: batch after
// batch, each on a connection of its own, each after the last id read.
// Three runs: median_ms and p95_ms; hits, the titles listed; first_batch_ms
// and last_batch_ms, the first and the last full batch of the last run
// (a keyed batch costs the same wherever it lies); bare_ms, the same
// condition read whole by one statement through QSqlQuery (the slowest
// run's target ratio 2). One run untimed first.
void finderToEnd(benchmark::State &state, TitleFinder::By by, const QString &text)
{
    qint64 hits = 0;
    double firstBatch = 0, lastBatch = 0;
    Laps laps;
    // One run untimed first, as every case is warm: the sessions the list
    // reads on are opened once a program runs, not once a list.
    const auto once = [&](Laps *into) {
        QElapsedTimer run;
        run.start();
        hits = 0;
        qint64 after = TitleFinder::kBeforeFirst;
        TitleFinder::Rest rest;  // as the finder's window keeps it
        for (;;) {
            QElapsedTimer t;
            t.start();
            Connection c;
            QString error;
            if (!openAction(c, &error)) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            TitleFinder f(c);
            QList<FoundTitle> found;
            if (!f.findAfter(by, text, after, TitleFinder::kBatch, &found, &rest)) {
                state.SkipWithError(qPrintable(f.errorText()));
                return;
            }
            hits += found.size();
            if (found.size() < TitleFinder::kBatch)
                break;
            (after == TitleFinder::kBeforeFirst ? firstBatch : lastBatch) = double(t.nsecsElapsed()) / 1e6;
            after = found.last().id.toLongLong();
        }
        if (into)
            into->addNs(run.nsecsElapsed());
    };
    once(nullptr);
    for (auto _ : state) {
        if (state.error_occurred())
            break;
        once(&laps);
    }
    if (state.error_occurred())
        return;
    laps.report(state);
    Connection c;
    if (!c.open(g_setting)) {
        state.SkipWithError(qPrintable(c.errorText()));
        return;
    }
    const QString col = by == TitleFinder::By::Title ? QStringLiteral("bookname") : QStringLiteral("author");
    const SqlWhere w = titleindex::contains(c.dialect(), {col}, text);
    Laps whole;
    QString error;
    if (!readWhole(c.database(), QStringLiteral("SELECT zskid, bookname, isbn FROM zsk WHERE %1 ORDER BY zskid").arg(w.text),
                   w.values, 3, &whole, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    state.counters["hits"] = double(hits);
    state.counters["first_batch_ms"] = firstBatch;
    state.counters["last_batch_ms"] = lastBatch;
    state.counters["bare_ms"] = whole.median();
    state.counters["app/bare"] = whole.median() > 0 ? laps.median() / whole.median() : 0;
    // Any list within twice the whole read: judged by the slowest run.
    state.counters["target_slowest_ratio"] = 2;
}

// The finder's window read to its end as a cataloguer scrolls it (a batch
// whenever the grid reaches its last row), then shown at its middle and its
// top again: median_ms of three runs; anon_mb, the program's own memory at
// its peak (target: under 100 MB whatever the list's length); titles, the
// rows listed; pages_held, the pages of rows the grid held at the end.
void finderWindowToEnd(benchmark::State &state, const QString &text)
{
    Laps laps;
    qint64 titles = 0;
    int held = 0;
    double anon = 0;
    {
        const AnonPeak peak;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            BMfindfrm window(nullptr);
            window.resize(640, 420);
            window.show();
            window.Option1(1)->setChecked(true);
            window.Text1()->setText(text);
            window.FindTitles();
            QTableView *grid = window.Grid1();
            while (grid->model()->canFetchMore(QModelIndex())) {
                grid->scrollToBottom();
                QCoreApplication::processEvents();
            }
            for (int part : {2, 0}) {
                const int n = grid->model()->rowCount();
                grid->scrollTo(grid->model()->index(part ? n / part : 0, 1), QAbstractItemView::PositionAtTop);
                QCoreApplication::processEvents();
            }
            laps.addNs(t.nsecsElapsed());
            titles = window.rows()->keyCount();
            held = window.rows()->keyedPagesHeld();
        }
        anon = peak.megabytes();
    }
    laps.report(state);
    state.counters["titles"] = double(titles);
    state.counters["pages_held"] = held;
    state.counters["anon_mb"] = anon;
    state.counters["target_mb"] = 100;
}

void preCatalogue(benchmark::State &state, PreCatalogueSearch::By by, const QString &text)
{
    qint64 hits = 0;
    measure(state, [&](QString *error) {
        Connection c;
        if (!openAction(c, error))
            return false;
        PreCatalogueSearch s(c);
        QList<CatalogueHit> found;
        if (!s.searchAfter(by, text, true, nullptr, PreCatalogueSearch::kBatch, &found)) {
            *error = s.errorText();
            return false;
        }
        hits = found.size();
        return true;
    });
    state.counters["hits"] = double(hits);
}

// The form's Find: the id, the title with its price, the shown copies.
void titleLoad(benchmark::State &state)
{
    const int id = int(g_cfg.titles / 2);
    measure(state, [&](QString *error) {
        Connection c;
        if (!openAction(c, error))
            return false;
        TitleCatalogue tc(c);
        bool ok = true;
        const std::optional<int> found = tc.idFor(TitleCatalogue::Find, 0, id, &ok);
        QVariantList values;
        QList<CopyRow> copies;
        if (!found || !tc.readTitle(*found, &values) || !tc.readCopies(*found, &copies)) {
            *error = tc.errorText().isEmpty() ? QStringLiteral("title %1 not loaded").arg(id) : tc.errorText();
            return false;
        }
        return true;
    });
}

// Two titles of the busy class: the first's id, the second's book number.
bool busyPair(int *titleId, int *otherNumber)
{
    Connection c;
    QSqlQuery q;
    if (!c.open(g_setting)
        || !c.exec(c.dialect().limit(QStringLiteral("SELECT zskid, zch FROM zsk WHERE classcode = ? ORDER BY zskid"), 2),
                   {catalogue::busyClass()}, &q)
        || !q.next())
        return false;
    *titleId = q.value(0).toInt();
    if (!q.next())
        return false;
    *otherNumber = q.value(1).toInt();
    return true;
}

// Leaving the book-number field of a stored title of the busy class with
// the number another title has: the check reads the class and asks InUse.
void bookNumberLeave(benchmark::State &state)
{
    int titleId = 0, number = 0;
    if (!busyPair(&titleId, &number)) {
        state.SkipWithError("no two titles in the busy class");
        return;
    }
    measure(state, [&](QString *error) {
        Connection c;
        if (!openAction(c, error))
            return false;
        BookNumberCheck check;
        const auto q = check.evaluate(c, catalogue::busyClass(), number, titleId, 1);
        if (!q) {
            *error = check.errorText();
            return false;
        }
        return true;
    });
}

void gapFinder(benchmark::State &state)
{
    measure(state, [&](QString *error) {
        Connection c;
        if (!openAction(c, error))
            return false;
        BookNumbers numbers(c);
        int number = 0;
        if (numbers.findGap(catalogue::busyClass(), &number) == BookNumbers::Gap::Failed) {
            *error = numbers.errorText();
            return false;
        }
        return true;
    });
}

// The gap finder as it was before the database found the gap: every book
// number of the class read and counted in the program (SQLite still does).
void gapFinderReadingAll(benchmark::State &state)
{
    measure(state, [&](QString *error) {
        Connection c;
        if (!openAction(c, error))
            return false;
        QSqlQuery q;
        if (!c.exec(BookNumbers::classNumbersStatement(), {catalogue::busyClass()}, &q)) {
            *error = c.errorText();
            return false;
        }
        QList<QVariant> numbers;
        while (q.next())
            numbers.append(q.value(0));
        benchmark::DoNotOptimize(BookNumbers::firstGap(numbers));
        return true;
    });
}

// A new title with three copies in the busy class, on fresh ids, book
// numbers and barcodes; the timed call draws the book number as the form
// does for an empty field, checks the entry and saves. The titles saved are
// deleted and the counters put back after the run, so the catalogue keeps
// its size.
void saveNewTitle(benchmark::State &state)
{
    const QString cls = catalogue::busyClass();
    qint64 baseId = 0;
    QVariant classCounter, titleCounter;
    {
        Connection c;
        if (!c.open(g_setting)) {
            state.SkipWithError(qPrintable(c.errorText()));
            return;
        }
        baseId = c.scalar(QStringLiteral("SELECT MAX(zskid) FROM zsk")).toLongLong();
        classCounter = c.scalar(QStringLiteral("SELECT maxzchao FROM zchaotable WHERE ZTFLhao = ?"), {cls});
        titleCounter = c.scalar(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'"));
    }
    auto reset = [&] {
        Connection c;
        c.open(g_setting);
        Transaction t(c);
        c.exec(QStringLiteral("DELETE FROM sck WHERE zskid > ?"), {baseId});
        c.exec(QStringLiteral("DELETE FROM zsk WHERE zskid > ?"), {baseId});
        c.exec(QStringLiteral("UPDATE zchaotable SET maxzchao = ? WHERE ZTFLhao = ?"), {classCounter, cls});
        c.exec(QStringLiteral("UPDATE global SET code = ? WHERE type = 'zskid'"), {titleCounter});
        t.commit();
    };
    const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).toUpper();
    int serial = 0;
    TitleSave saver(g_setting, QStringLiteral("system"));
    measure(
        state,
        [&](QString *error) {
            TitleEntry e;
            e.mode = QStringLiteral("N");
            e.fields[TitleEntry::Cataloguer] = QStringLiteral("system");
            e.fields[TitleEntry::Title] = QStringLiteral("基准新书编目测试");
            e.fields[TitleEntry::ClassCode] = cls;
            e.fields[TitleEntry::Author] = QStringLiteral("林晓明著");
            e.fields[TitleEntry::Isbn] = catalogue::ownIsbn(g_cfg.titles * 3 + 7);
            e.fields[TitleEntry::PubPlace] = QStringLiteral("北京");
            e.fields[TitleEntry::PubDate] = QStringLiteral("2024.5");
            e.fields[TitleEntry::CatalogueDate] = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            e.fields[TitleEntry::Publisher] = QStringLiteral("人民文学出版社");
            e.fields[TitleEntry::Pages] = QStringLiteral("320");
            e.fields[TitleEntry::Price] = QStringLiteral("45.80");
            e.fields[TitleEntry::CopyCount] = QStringLiteral("3");
            e.docclass = QStringLiteral("中文图书");
            e.lagclass = QStringLiteral("chi");
            for (int k = 0; k < 3; ++k)
                e.copies << CopyRow{QStringLiteral("B%1-%2").arg(run).arg(++serial), QString(), QStringLiteral("45.80"),
                                    QStringLiteral("基藏书库"), QStringLiteral("是"), QStringLiteral("库本"), QString()};
            {
                Connection c;
                if (!openAction(c, error))
                    return false;
                BookNumbers numbers(c);
                bool ok = true;
                e.fields[TitleEntry::BookNumber] = QString::number(numbers.next(cls, &ok));
                if (!ok) {
                    *error = numbers.errorText();
                    return false;
                }
            }
            if (const auto problem = FieldChecks::validateTitle(&e)) {
                *error = problem->message;
                return false;
            }
            const TitleSave::Result r = saver.save(e);
            if (!r.saved()) {
                *error = r.message;
                return false;
            }
            return true;
        },
        reset, /*rollback*/ true);
}

void fundStatistics(benchmark::State &state, bool whole)
{
    SqlWhere where;
    if (!whole)
        where = {QStringLiteral("zsk.classcode = ?"), {catalogue::busyClass()}};
    qint64 rows = 0;
    measure(state, [&](QString *error) {
        Connection c;
        if (!openAction(c, error))
            return false;
        ReportData data;
        if (!FundStatistics::run(c, where, QStringLiteral("zsk.zskid"), &data, error))
            return false;
        rows = data.rowCount();
        return true;
    });
    state.counters["rows"] = double(rows);
}

void registerAll()
{
    const qint64 isbnTitle = titleWithIsbn();
    const QString isbn = catalogue::ownIsbn(isbnTitle);
    const QString phrase = catalogue::phraseOf(g_cfg.seed, g_cfg.titles / 3);
    const QString author = catalogue::authorOf(g_cfg.seed, g_cfg.titles / 4);
    // target: the case's target in milliseconds (0 for none), of the
    // median or of the 95th percentile.
    auto add = [](const char *name, auto fn, double target = 0, Measure measure = Measure::Median) {
        benchmark::RegisterBenchmark(name, [name, fn, target, measure](benchmark::State &s) {
            g_current = name;
            fn(s);
            if (target > 0)
                setTarget(s, target, measure);
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("finder_isbn", [=](benchmark::State &s) { finder(s, TitleFinder::By::Isbn, isbn); });
    // By title and author within 100 ms (95th percentile), whatever the
    // length of the text.
    add("finder_title", [=](benchmark::State &s) { finder(s, TitleFinder::By::Title, phrase); }, 100, Measure::P95);
    add("finder_title_2chars", [=](benchmark::State &s) { finder(s, TitleFinder::By::Title, phrase.right(2)); }, 100,
        Measure::P95);
    add("finder_author", [=](benchmark::State &s) { finder(s, TitleFinder::By::Author, author); }, 100, Measure::P95);
    // The finder's list read to its end (one character, many hits).
    for (const char *text : {"稿", "论"})
        benchmark::RegisterBenchmark((std::string("finder_title_to_end_") + text).c_str(), [text](benchmark::State &s) {
            finderToEnd(s, TitleFinder::By::Title, QString::fromUtf8(text));
        })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
    // The finder's window over "论" (a fifth of the titles: 219,758 at
    // 1,000,000) read to its end: its memory bounded.
    benchmark::RegisterBenchmark("finder_window_to_end_论", [](benchmark::State &s) {
        finderWindowToEnd(s, QStringLiteral("论"));
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    add("precatalogue_isbn", [=](benchmark::State &s) { preCatalogue(s, PreCatalogueSearch::By::Isbn, isbn); });
    add("precatalogue_title", [=](benchmark::State &s) { preCatalogue(s, PreCatalogueSearch::By::Title, phrase); },
        100, Measure::P95);
    add("precatalogue_title_2chars",
        [=](benchmark::State &s) { preCatalogue(s, PreCatalogueSearch::By::Title, phrase.right(2)); }, 100,
        Measure::P95);
    // A pair of characters in one title of eight (the volumes' "卷）"):
    // its first batch through the index in id order, not every hit first.
    add("precatalogue_title_common_pair",
        [=](benchmark::State &s) { preCatalogue(s, PreCatalogueSearch::By::Title, QStringLiteral("卷）")); }, 100,
        Measure::P95);
    add("title_load", &titleLoad);
    add("booknumber_leave", &bookNumberLeave, 1);
    add("gap_finder_busy_class", &gapFinder, 10);
    add("gap_finder_reading_all_busy_class", &gapFinderReadingAll);
    add("save_new_title_3_copies", &saveNewTitle, 5);
    add("fund_statistics_busy_class", [](benchmark::State &s) { fundStatistics(s, false); }, 500);
    // The whole catalogue: within 1.2 times its bare statement, in less
    // than 500 MB of the program's own memory.
    add("fund_statistics_whole", [](benchmark::State &s) {
        fundStatistics(s, true);
        s.counters["target_ratio"] = 1.2;
        s.counters["target_mb"] = 500;
    });
}

void printSummary()
{
    Connection c;
    if (!c.open(g_setting))
        return;
    auto count = [&](const QString &sql, const QVariantList &v = {}) { return c.scalar(sql, v).toLongLong(); };
    std::fprintf(stderr,
                 "catalogue on %s: %lld titles, %lld copies (%lld lost or written off), %lld in copy store, "
                 "%lld titles in %s, %lld classes\n",
                 qPrintable(g_cfg.backendName()), count(QStringLiteral("SELECT COUNT(*) FROM zsk")),
                 count(QStringLiteral("SELECT COUNT(*) FROM sck")),
                 count(QStringLiteral("SELECT COUNT(*) FROM sck WHERE bookstatus IN ('丢失', '注销')")),
                 count(QStringLiteral("SELECT COUNT(*) FROM taoluTable")),
                 count(QStringLiteral("SELECT COUNT(*) FROM zsk WHERE classcode = ?"), {catalogue::busyClass()}),
                 qPrintable(catalogue::busyClass()), count(QStringLiteral("SELECT COUNT(*) FROM zchaotable")));
    if (c.dialect().isPostgres())
        std::fprintf(stderr, "database size: %s\n",
                     qPrintable(c.scalar(QStringLiteral("SELECT pg_size_pretty(pg_database_size(current_database()))"))
                                    .toString()));
    else
    {
        const QFileInfo file(QStringLiteral("%1/catalogue-%2.db").arg(g_cfg.sqliteDir).arg(g_cfg.titles));
        std::fprintf(stderr, "database file: %s (%.1f MB)\n", qPrintable(file.filePath()), file.size() / 1e6);
    }
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    // The finder's window is shown offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_setting = openGenerated("bench_catalogue", g_cfg, catalogue::fillers());
    if (g_setting.isEmpty())
        return 1;
    printSummary();
    if (g_cfg.generateOnly)
        return 0;
    registerAll();
    return runBenchmarks(&argc, argv, g_cfg);
}
