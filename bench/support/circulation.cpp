#include "support/circulation.h"

#include "common/database.h"

#include <QDate>
#include <QSqlQuery>

namespace korvel::bench::loans {

qint64 readers(qint64 titles) { return qMax<qint64>(10, titles / 2); }

QString readerCode(qint64 i) { return QStringLiteral("R%1").arg(i, 7, 10, QLatin1Char('0')); }

QDate today() { return QDate(2026, 6, 15); }

namespace {

const QStringList &units()
{
    static const QStringList u = {QStringLiteral("文学院"), QStringLiteral("理学院"), QStringLiteral("工学院"),
                                  QStringLiteral("医学院"), QStringLiteral("图书馆")};
    return u;
}

bool fillReadersAndLoans(FillContext &ctx, QString *error)
{
    QStringList lent;
    QSqlQuery q;
    if (!ctx.conn.exec(QStringLiteral("SELECT barcode FROM sck WHERE bookstatus = ? ORDER BY sckid"),
                       {QStringLiteral("借出")}, &q)) {
        *error = ctx.conn.errorText();
        return false;
    }
    while (q.next())
        lent << q.value(0).toString();
    const qint64 n = readers(ctx.titles);
    const qint64 loans = lent.size();
    if (!ctx.sink.beginTable(QStringLiteral("dzk"),
                             {"readercode", "name", "sex", "readerclass", "readunit", "paperdate", "term",
                              "readstatus", "bookcount", "daycount", "fine", "defile", "lost", "recount", "reday",
                              "ifcanre", "orderday", "ordercount", "orderbook"}))
        return false;
    for (qint64 i = 1; i <= n; ++i) {
        const quint64 h = mix(ctx.seed, quint64(i), 20);
        const qint64 onLoan = loans / n + ((i - 1) < loans % n ? 1 : 0);
        if (!ctx.sink.row({readerCode(i), QStringLiteral("读者%1").arg(i), h % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                           h % 5 == 0 ? QStringLiteral("教师") : QStringLiteral("学生"), units().at(int((h >> 8) % 5)),
                           QDate(2024, 9, 1), QDate(2030, 9, 1), QStringLiteral("有效"), 20, 30, QStringLiteral("0.10"),
                           QStringLiteral("0.50"), QStringLiteral("2.00"), 2, 15, 1, 7, 5, onLoan}))
            return false;
    }
    if (!ctx.sink.endTable())
        return false;
    // Loan j to reader j % n + 1, lent between 60 and 1 days ago.
    if (!ctx.sink.beginTable(QStringLiteral("jhsk"), {"readercode", "barcode", "orderdate", "yhdate", "operater", "res"}))
        return false;
    for (qint64 j = 0; j < loans; ++j) {
        const QDate from = today().addDays(-1 - qint64(mix(ctx.seed, quint64(j), 21) % 60));
        if (!ctx.sink.row({readerCode(j % n + 1), lent.at(j), from, from.addDays(30), QStringLiteral("system"), 0}))
            return false;
    }
    if (!ctx.sink.endTable())
        return false;
    // Five returns a title, of copies 1..titles*3 spread over four years.
    if (!ctx.sink.beginTable(QStringLiteral("jhslsk"),
                             {"readercode", "barcode", "orderdate", "yhdate", "backdate", "operater"}))
        return false;
    const qint64 rows = ctx.titles * 5;
    for (qint64 k = 0; k < rows; ++k) {
        const quint64 h = mix(ctx.seed, quint64(k), 22);
        const QDate from = today().addDays(-1500 + qint64(h % 1460));
        if (!ctx.sink.row({readerCode(qint64((h >> 12) % quint64(n)) + 1),
                           QString::number(1 + (h >> 32) % quint64(ctx.titles * 3)).rightJustified(10, QLatin1Char('0')),
                           from, from.addDays(30), from.addDays(int((h >> 24) % 40)), QStringLiteral("system")}))
            return false;
    }
    if (!ctx.sink.endTable())
        return false;
    // 40 closed periods, four a year from 2020, each 3 to 7 days long.
    if (!ctx.sink.beginTable(QStringLiteral("global"), {"type", "code", "memo"}))
        return false;
    for (int k = 0; k < 40; ++k) {
        const QDate first = QDate(2020 + k / 4, 1 + (k % 4) * 3, 10);
        const QDate last = first.addDays(2 + k % 5);
        if (!ctx.sink.row({QStringLiteral("holiday"),
                           first.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                               + last.toString(QStringLiteral("yyyy-MM-dd")),
                           QStringLiteral("假期%1").arg(k + 1)}))
            return false;
    }
    return ctx.sink.endTable();
}

} // namespace

QList<TableFiller> fillers()
{
    return {{QStringLiteral("circulation"), &fillReadersAndLoans}};
}

} // namespace korvel::bench::loans
