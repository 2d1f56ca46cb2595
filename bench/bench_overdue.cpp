// The overdue manager's list: 300,000 current loans of which 30,000 are
// overdue, over the generated catalogue; the form's load from the
// statement to the filled grid. Target: under 2 s on both backends.
//   bench_overdue --db sqlite|postgres
#include "circulation/reports/ui/chaoqifrm.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/schema.h"
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;
using namespace korvel::bench;

namespace {

constexpr qint64 kLoans = 300000;
constexpr qint64 kReaders = 20000;

// Readers in 40 units; a loan in ten is overdue (due in 2000), the others
// are due far ahead.
TableFiller loans()
{
    return {QStringLiteral("overdue_loans"), [](FillContext &ctx, QString *) {
                if (!ctx.sink.beginTable(QStringLiteral("dzk"), {"readercode", "name", "readunit", "readerclass"}))
                    return false;
                for (qint64 r = 1; r <= kReaders; ++r)
                    if (!ctx.sink.row({QStringLiteral("R%1").arg(r, 6, 10, QLatin1Char('0')),
                                       QStringLiteral("读者%1").arg(r), QStringLiteral("学院%1").arg(r % 40),
                                       r % 5 ? QStringLiteral("学生") : QStringLiteral("教师")}))
                        return false;
                if (!ctx.sink.endTable())
                    return false;
                if (!ctx.sink.beginTable(QStringLiteral("jhsk"),
                                         {"readercode", "barcode", "orderdate", "yhdate", "operater"}))
                    return false;
                for (qint64 i = 1; i <= kLoans; ++i) {
                    const bool overdue = i % 10 == 0;
                    const QDate due = overdue ? QDate(2000, 1, 1).addDays(i % 300) : QDate(2999, 1, 1);
                    if (!ctx.sink.row({QStringLiteral("R%1").arg(1 + mix(ctx.seed, quint64(i), 7) % kReaders, 6, 10,
                                                                 QLatin1Char('0')),
                                       QString::number(i).rightJustified(10, QLatin1Char('0')),
                                       due.addDays(-30).toString(Qt::ISODate), due.toString(Qt::ISODate),
                                       QStringLiteral("system")}))
                        return false;
                }
                return ctx.sink.endTable();
            }};
}

void OverdueManagerList(benchmark::State &state)
{
    for (auto _ : state) {
        ChaoQifrm form;
        benchmark::DoNotOptimize(&form);
        const QString count = form.findChild<QLabel *>(QStringLiteral("lCounts"))->text();
        if (count != QStringLiteral("记录数：30000"))
            state.SkipWithError(qPrintable(QStringLiteral("listed: ") + count));
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchConfig cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<TableFiller> fillers = catalogue::fillers();
    fillers << loans();
    if (openGenerated("bench_overdue", cfg, fillers).isEmpty())
        return 1;
    // The form opens its connection from the stored setting, as a program does.
    QString error;
    if (!writeConnectionSetting(gConnectionString, &error)) {
        std::fprintf(stderr, "bench_overdue: %s\n", qPrintable(error));
        return 1;
    }
    if (cfg.generateOnly)
        return 0;
    benchmark::RegisterBenchmark("OverdueManagerList", OverdueManagerList)->Unit(benchmark::kMillisecond)->UseRealTime();
    return runBenchmarks(&argc, argv, cfg);
}
