// The loan desk on a generated library, on SQLite or PostgreSQL at a chosen
// size (see README: Benchmarks): the reader lookup with the reader's loans,
// a borrow (checks and transaction) and a return, each as the desk runs it,
// with a connection opened per user action.
//
//   bench_desk [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// At --size 1000000: 500,000 readers, 3,000,000 copies, 300,000 loans,
// 5,000,000 history rows, 40 holiday periods. Counter median_ms: the
// median of one call.
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/circulation.h"

#include "circulation/desk/circulation.h"
#include "circulation/desk/loandesk.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korvel;
using namespace korvel::bench;
using korvel::circulation::Circulation;

namespace {

BenchConfig g_cfg;
QString g_setting;

// Shelf copies that no loan or hold touches, and readers without loans
// problems: the i-th call uses the i-th of each.
QStringList g_shelf;

void median(benchmark::State &state, std::vector<double> &ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}

bool openAction(Connection &c, QString *error)
{
    if (c.open(g_setting))
        return true;
    *error = c.errorText();
    return false;
}

QString readerFor(qint64 i) { return loans::readerCode(1 + i % loans::readers(g_cfg.titles)); }

bool borrow(const QString &barcode, const QString &reader, QString *error)
{
    Connection check;
    if (!openAction(check, error))
        return false;
    Circulation circ(check);
    const circulation::BorrowPlan plan = circ.checkBorrow(barcode, reader, loans::today());
    if (plan.code != 0) {
        *error = QStringLiteral("borrow of %1 by %2 refused: %3 %4").arg(barcode, reader).arg(plan.code).arg(plan.notice.text);
        return false;
    }
    Connection write;
    if (!openAction(write, error))
        return false;
    Circulation writer(write);
    if (writer.lend(plan, barcode, reader, loans::today(), QStringLiteral("bench")) != 0) {
        *error = writer.errorText();
        return false;
    }
    return true;
}

bool giveBack(const QString &barcode, QString *error)
{
    Connection read;
    if (!openAction(read, error))
        return false;
    Circulation circ(read);
    circulation::CurrentLoan loan;
    if (circ.findLoan(barcode, &loan) != Circulation::Lookup::Found) {
        *error = QStringLiteral("no loan of ") + barcode;
        return false;
    }
    Connection write;
    if (!openAction(write, error))
        return false;
    Circulation writer(write);
    if (!writer.returnLoan(loan, barcode, loans::today(), QStringLiteral("bench"))) {
        *error = writer.errorText();
        return false;
    }
    circ.reservationToOffer(barcode);
    return true;
}

void ReaderLookup(benchmark::State &state)
{
    std::vector<double> ms;
    qint64 i = 0;
    QString error;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Connection c;
        if (!openAction(c, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        circulation::LoanDesk desk(c);
        circulation::DeskReader r;
        QList<QStringList> rows;
        if (desk.lookupReader(readerFor(i * 7919), loans::today(), &r) != circulation::LoanDesk::Lookup::Found
            || !desk.loans(r.readerCode, &rows)) {
            state.SkipWithError("lookup failed");
            break;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
        ++i;
    }
    median(state, ms);
}

// Borrow timed, the return that undoes it not.
void Borrow(benchmark::State &state)
{
    std::vector<double> ms;
    qint64 i = 0;
    QString error;
    for (auto _ : state) {
        const QString barcode = g_shelf.at(int(i % g_shelf.size()));
        const QString reader = readerFor(i * 104729);
        QElapsedTimer t;
        t.start();
        if (!borrow(barcode, reader, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        const bool back = giveBack(barcode, &error);
        state.ResumeTiming();
        if (!back) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        ++i;
    }
    median(state, ms);
}

// Return timed, the borrow before it not.
void Return(benchmark::State &state)
{
    std::vector<double> ms;
    qint64 i = 0;
    QString error;
    for (auto _ : state) {
        const QString barcode = g_shelf.at(int(i % g_shelf.size()));
        state.PauseTiming();
        const bool lent = borrow(barcode, readerFor(i * 104729), &error);
        state.ResumeTiming();
        if (!lent) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        QElapsedTimer t;
        t.start();
        if (!giveBack(barcode, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
        ++i;
    }
    median(state, ms);
}

// Lendable shelf copies spread over the catalogue.
bool pickShelf(QString *error)
{
    Connection c;
    if (!openAction(c, error))
        return false;
    const qint64 copies = c.scalar(QStringLiteral("SELECT MAX(sckid) FROM sck")).toLongLong();
    QSqlQuery q;
    for (int k = 0; k < 200 && g_shelf.size() < 100; ++k) {
        if (!c.exec(c.dialect().limit(QStringLiteral("SELECT barcode FROM sck WHERE sckid >= ? AND borrowstatus = 1 "
                                                     "AND bookstatus = ? ORDER BY sckid"),
                                      1),
                    {copies * k / 200, QStringLiteral("库本")}, &q)) {
            *error = c.errorText();
            return false;
        }
        if (q.next())
            g_shelf << q.value(0).toString();
    }
    g_shelf.removeDuplicates();
    if (g_shelf.isEmpty())
        *error = QStringLiteral("no shelf copy");
    return !g_shelf.isEmpty();
}

} // namespace

BENCHMARK(ReaderLookup)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Borrow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Return)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_setting = openGenerated("bench_desk", g_cfg, catalogue::fillers() + loans::fillers());
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    QString error;
    if (!pickShelf(&error)) {
        std::fprintf(stderr, "bench_desk: %s\n", qPrintable(error));
        return 1;
    }
    return runBenchmarks(&argc, argv, g_cfg);
}
