#include "support/loanhistory.h"

#include "support/circulation.h"

namespace korvel::bench::history {

qint64 readers(qint64 titles) { return qMax<qint64>(20, titles * 5 / 3); }

qint64 historyRows(qint64 titles) { return titles * 50 / 3; }

QDate firstDay() { return QDate(2022, 1, 1); }

QStringList units()
{
    QStringList u;
    for (int i = 1; i <= 20; ++i)
        u << QStringLiteral("学院%1").arg(i, 2, 10, QLatin1Char('0'));
    return u;
}

namespace {

bool fillHistory(FillContext &ctx, QString *)
{
    const qint64 had = loans::readers(ctx.titles);
    const qint64 n = readers(ctx.titles);
    const QStringList added = units();
    // The units and types the counts list: the circulation tables' own
    // units and the added ones.
    if (!ctx.sink.beginTable(QStringLiteral("dzdw"), {"readunit"}))
        return false;
    for (const QString &u : added + QStringList{QStringLiteral("文学院"), QStringLiteral("理学院"),
                                                QStringLiteral("工学院"), QStringLiteral("医学院"),
                                                QStringLiteral("图书馆")})
        if (!ctx.sink.row({u}))
            return false;
    if (!ctx.sink.endTable() || !ctx.sink.beginTable(QStringLiteral("dzlx"), {"readerclass"}))
        return false;
    for (const char *t : {"学生", "教师"})
        if (!ctx.sink.row({QString::fromUtf8(t)}))
            return false;
    if (!ctx.sink.endTable()
        || !ctx.sink.beginTable(QStringLiteral("dzk"), {"readercode", "name", "readerclass", "readunit", "readstatus"}))
        return false;
    for (qint64 i = had + 1; i <= n; ++i) {
        const quint64 h = mix(ctx.seed, quint64(i), 40);
        if (!ctx.sink.row({loans::readerCode(i), QStringLiteral("读者%1").arg(i),
                           h % 5 == 0 ? QStringLiteral("教师") : QStringLiteral("学生"),
                           added.at(int((h >> 8) % quint64(added.size()))), QStringLiteral("有效")}))
            return false;
    }
    if (!ctx.sink.endTable())
        return false;
    // The history the circulation tables lack, of copies 1..titles*3,
    // lent on any day from firstDay() to the day before their today and
    // returned within 40 days.
    if (!ctx.sink.beginTable(QStringLiteral("jhslsk"),
                             {"readercode", "barcode", "orderdate", "yhdate", "backdate", "operater"}))
        return false;
    const qint64 days = firstDay().daysTo(loans::today());
    const qint64 rows = historyRows(ctx.titles) - ctx.titles * 5;
    for (qint64 k = 0; k < rows; ++k) {
        const quint64 h = mix(ctx.seed, quint64(k), 41);
        const QDate lent = firstDay().addDays(qint64(h % quint64(days)));
        if (!ctx.sink.row({loans::readerCode(1 + qint64((h >> 16) % quint64(n))),
                           QString::number(1 + (h >> 36) % quint64(ctx.titles * 3)).rightJustified(10, QLatin1Char('0')),
                           lent, lent.addDays(30), lent.addDays(1 + int((h >> 10) % 40)), QStringLiteral("system")}))
            return false;
    }
    return ctx.sink.endTable();
}

} // namespace

QList<TableFiller> fillers()
{
    return loans::fillers() << TableFiller{QStringLiteral("loan_history"), &fillHistory};
}

} // namespace korvel::bench::history
