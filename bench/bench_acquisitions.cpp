// The duplicate check that every new purchase order begins with, on a
// generated catalogue with open orders and a large copy-cataloguing store,
// on SQLite or PostgreSQL (see README: Benchmarks). Each case is one search
// as the check runs it: a connection opened for the action, the UNION over
// zsk, cgk and taoluTable read to its end.
//
//   bench_acquisitions [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// At --size 500000: 500,000 titles, 200,000 order lines and 1,000,000 store
// records. Counter: rows (rows found).
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"

#include "acquisitions/duplicatecheck.h"
#include "common/database.h"
#include "common/isbn.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace korvel;
using namespace korvel::bench;

namespace {

BenchConfig g_cfg;
QString g_setting;

// An order keeps the hyphenated ISBN-10 of a title's ISBN-13.
QString orderIsbn(qint64 id)
{
    const QString isbn13 = catalogue::ownIsbn(id); // 978-7-pppp-iiii-c
    const QString body = isbn13.mid(4, isbn13.size() - 6);
    return body + QLatin1Char('-') + isbn10CheckChar(QString(body).remove(QLatin1Char('-')));
}

qint64 orderRows(qint64 titles) { return titles * 2 / 5; }
qint64 storeRows(qint64 titles) { return titles * 2; }

// Order lines: titles of the catalogue ordered again and new ones, in all
// three states.
bool fillOrders(FillContext &ctx, QString *)
{
    if (!ctx.sink.beginTable(QStringLiteral("cgk"), {"cgkid", "bookfrom", "bookname", "isbn", "publisher", "edition",
                                                     "price", "bookcount", "status"}))
        return false;
    const qint64 rows = orderRows(ctx.titles);
    for (qint64 j = 1; j <= rows; ++j) {
        const quint64 h = mix(ctx.seed, quint64(j), 11);
        const qint64 id = (h >> 32) % 4 == 0 ? 1 + qint64(h % quint64(ctx.titles)) : 3 * ctx.titles + j;
        if (!ctx.sink.row({j, QStringLiteral("书店%1").arg(h % 50), catalogue::titleOf(ctx.seed, id),
                           orderIsbn(id), QStringLiteral("出版社%1").arg((h >> 8) % 300),
                           QStringLiteral("第1版"), QStringLiteral("%1.50").arg(10 + (h >> 16) % 90),
                           int(1 + (h >> 24) % 5), int((h >> 40) % 3)}))
            return false;
    }
    return ctx.sink.endTable();
}

// Store records beyond the catalogue's own, up to twice the titles.
bool fillStore(FillContext &ctx, QString *)
{
    if (!ctx.sink.beginTable(QStringLiteral("taoluTable"), {"bookname", "author", "edition", "isbn", "publisher"}))
        return false;
    const qint64 rows = storeRows(ctx.titles) - catalogue::copyStoreRows(ctx.titles);
    for (qint64 j = 1; j <= rows; ++j) {
        const qint64 id = 5 * ctx.titles + j;
        if (!ctx.sink.row({catalogue::titleOf(ctx.seed, id), catalogue::authorOf(ctx.seed, id), QStringLiteral("第1版"),
                           catalogue::ownIsbn(id), QStringLiteral("出版社")}))
            return false;
    }
    return ctx.sink.endTable();
}

void search(benchmark::State &state, const QString &text, bool byIsbn)
{
    qint64 rows = 0;
    auto once = [&] {
        Connection c;
        acquisitions::DuplicateCheck check(c);
        std::optional<QList<QStringList>> found;
        if (!c.open(g_setting) || !(found = check.search(text, byIsbn))) {
            state.SkipWithError(qPrintable(c.isOpen() ? check.errorText() : c.errorText()));
            return false;
        }
        rows = found->size();
        return true;
    };
    if (!once()) // untimed: the pages are read from the disk once
        return;
    for (auto _ : state)
        if (!once())
            return;
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    QList<TableFiller> fillers = catalogue::fillers();
    fillers << TableFiller{QStringLiteral("acquisitions_orders"), &fillOrders}
            << TableFiller{QStringLiteral("acquisitions_store"), &fillStore};
    g_setting = openGenerated("bench_acquisitions", g_cfg, fillers);
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    const QString isbn = catalogue::isbnOf(g_cfg.seed, g_cfg.titles / 2);
    const QString phrase = catalogue::phraseOf(g_cfg.seed, g_cfg.titles / 3);
    benchmark::RegisterBenchmark("duplicate_check_isbn", [=](benchmark::State &s) { search(s, isbn, true); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    benchmark::RegisterBenchmark("duplicate_check_title", [=](benchmark::State &s) { search(s, phrase, false); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    return runBenchmarks(&argc, argv, g_cfg);
}
