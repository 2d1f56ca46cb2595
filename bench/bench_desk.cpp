// The loan desk on a generated library, on SQLite or PostgreSQL at a chosen
// size (see README: Benchmarks): the reader lookup with the reader's loans,
// a borrow (checks and transaction), a return and a renewal (the return and
// the new loan), each as the desk runs it, with a connection opened per
// user action.
//
//   bench_desk [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// At --size 1000000: 500,000 readers, 3,000,000 copies, 300,000 loans,
// 5,000,000 history rows, 40 holiday periods. Counters (support/measure.h):
// median_ms and p95_ms of one call, bare_ms the median of the statements
// one call sent run directly (committed, and undone untimed like the call),
// target_ms.
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/circulation.h"
#include "support/measure.h"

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

// The desk's target for a lend, a return and a renewal.
constexpr double kDeskTargetMs = 20;

bool openAction(Connection &c, QString *error)
{
    if (c.open(g_setting))
        return true;
    *error = c.errorText();
    return false;
}

QString readerFor(qint64 i) { return loans::readerCode(1 + i % loans::readers(g_cfg.titles)); }

// A loan as the desk writes it: the checks, then the transaction; a
// renewal passes its kind and the loan's new renewal count.
bool lendAtDesk(const QString &barcode, const QString &reader, Circulation::Kind kind, int renewals, QString *error)
{
    Connection check;
    if (!openAction(check, error))
        return false;
    Circulation circ(check);
    const circulation::BorrowPlan plan = circ.checkBorrow(barcode, reader, loans::today(), kind);
    if (plan.code != circulation::LoanCode::Written) {
        *error = QStringLiteral("loan of %1 to %2 refused: %3 %4").arg(barcode, reader).arg(static_cast<int>(plan.code)).arg(plan.notice.text);
        return false;
    }
    Connection write;
    if (!openAction(write, error))
        return false;
    Circulation writer(write);
    if (writer.lend(plan, barcode, reader, loans::today(), QStringLiteral("bench"), renewals) != circulation::LoanCode::Written) {
        *error = writer.errorText();
        return false;
    }
    return true;
}

bool borrow(const QString &barcode, const QString &reader, QString *error)
{
    return lendAtDesk(barcode, reader, Circulation::Kind::Borrow, 0, error);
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

// A renewal as the desk runs it: the check, the return, the new loan with
// the next renewal count.
bool renew(const QString &barcode, const QString &reader, QString *error)
{
    int count = 0;
    {
        Connection c;
        if (!openAction(c, error))
            return false;
        const circulation::RenewalCheck r = Circulation(c).checkRenewal(barcode);
        if (r.count < 1) {
            *error = QStringLiteral("renewal of %1 refused: %2").arg(barcode, r.notice.text);
            return false;
        }
        count = r.count;
    }
    return giveBack(barcode, error) && lendAtDesk(barcode, reader, Circulation::Kind::Renewal, count, error);
}

// One desk action on the i-th shelf copy and reader: `before` (untimed)
// sets it up, `op` is timed, `after` (untimed) undoes it. Then the
// statements of one timed call are run directly between the same set-up
// and undoing, for bare_ms.
// `key`, when given, reads the id the call's statements name (the copy's
// loan): the bare run binds the id the set-up gave in its place.
struct DeskCase {
    std::function<bool(const QString &barcode, const QString &reader, QString *error)> before, op, after;
    std::function<QVariant(const QString &barcode)> key;
};

// The id of a copy's current loan.
QVariant loanOf(const QString &barcode)
{
    Connection c;
    return c.open(g_setting) ? c.scalar(QStringLiteral("SELECT jhskid FROM jhsk WHERE barcode = ?"), {barcode})
                             : QVariant();
}

// The statements with every value equal to `from` bound to `to` instead.
QList<Statement> rebound(QList<Statement> log, const QVariant &from, const QVariant &to)
{
    if (!from.isValid())
        return log;
    for (Statement &st : log)
        for (QVariant &v : st.values)
            if (v == from)
                v = to;
    return log;
}

void deskCase(benchmark::State &state, const DeskCase &k, double target)
{
    auto barcodeAt = [](qint64 i) { return g_shelf.at(int(i % g_shelf.size())); };
    auto readerAt = [](qint64 i) { return readerFor(i * 104729); };
    auto step = [&](const auto &f, qint64 i, QString *error) { return !f || f(barcodeAt(i), readerAt(i), error); };
    Laps app;
    qint64 i = 0;
    QString error;
    QList<Statement> log;
    QVariant recordedKey;
    for (auto _ : state) {
        state.PauseTiming();
        const bool ready = step(k.before, i, &error);
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        QElapsedTimer t;
        t.start();
        bool ok = false;
        if (i == 0 && k.key)
            recordedKey = k.key(barcodeAt(0));
        if (i == 0) // the first call's statements are kept for the bare run
            log = recordStatements([&](QString *e) { return k.op(barcodeAt(i), readerAt(i), e); }, &ok, &error);
        else
            ok = k.op(barcodeAt(i), readerAt(i), &error);
        app.addNs(t.nsecsElapsed());
        state.PauseTiming();
        const bool undone = ok && step(k.after, i, &error);
        state.ResumeTiming();
        if (!undone) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        ++i;
    }
    // The bare run repeats the first call's statements on its copy and reader.
    Connection c;
    if (!openAction(c, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    Laps bare;
    for (qint64 n = 0; n < qMin<qint64>(i, 200); ++n) {
        if (!step(k.before, 0, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const QList<Statement> run = k.key ? rebound(log, recordedKey, k.key(barcodeAt(0))) : log;
        QElapsedTimer t;
        t.start();
        if (!replayStatements(c.database(), run, false, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        bare.addNs(t.nsecsElapsed());
        if (!step(k.after, 0, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    app.report(state);
    state.counters["bare_ms"] = bare.median();
    state.counters["app/bare"] = bare.median() > 0 ? app.median() / bare.median() : 0;
    if (target > 0)
        setTarget(state, target);
}

void ReaderLookup(benchmark::State &state)
{
    deskCase(state,
             {{},
              [](const QString &, const QString &reader, QString *error) {
                  Connection c;
                  if (!openAction(c, error))
                      return false;
                  circulation::LoanDesk desk(c);
                  circulation::DeskReader r;
                  QList<QStringList> rows;
                  if (desk.lookupReader(reader, loans::today(), &r) != circulation::LoanDesk::Lookup::Found
                      || !desk.loans(r.readerCode, &rows)) {
                      *error = QStringLiteral("lookup of %1 failed").arg(reader);
                      return false;
                  }
                  return true;
              },
              {}},
             0);
}

void Borrow(benchmark::State &state)
{
    deskCase(state, {{}, &borrow, [](const QString &barcode, const QString &, QString *e) { return giveBack(barcode, e); }},
             kDeskTargetMs);
}

void Return(benchmark::State &state)
{
    deskCase(state,
             {&borrow, [](const QString &barcode, const QString &, QString *e) { return giveBack(barcode, e); }, {},
              &loanOf},
             kDeskTargetMs);
}

void Renew(benchmark::State &state)
{
    deskCase(state,
             {&borrow, &renew, [](const QString &barcode, const QString &, QString *e) { return giveBack(barcode, e); },
              &loanOf},
             kDeskTargetMs);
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
BENCHMARK(Renew)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
