#include "circulation/desk/loanquery.h"
#include "common/codetables.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/money.h"
#include "common/report/reportparts.h"

#include <QSqlQuery>

namespace korvel::circulation {

std::optional<LoanQueryStatement> LoanQuery::statement(const Dialect &d, const LoanQueryConditions &c)
{
    QStringList conds;
    QVariantList values;
    // "text contains t, or key equals t"
    auto containsOrEquals = [&](const char *text, const char *key, const QString &typed) {
        conds << QStringLiteral("(%1 OR %2 = ?)")
                     .arg(d.ilikeEscaped(QString::fromLatin1(text), QStringLiteral("?")), QString::fromLatin1(key));
        values << QStringLiteral("%") + Dialect::likeEscaped(typed, false) + QStringLiteral("%") << typed;
    };
    const QString reader = trimBlanks(c.reader);
    const QString unit = trimBlanks(c.unit);
    const QString readerClass = trimBlanks(c.readerClass);
    const QString book = trimBlanks(c.book);
    if (c.byReader && !reader.isEmpty())
        containsOrEquals("Name", "ReaderCode", reader);
    if (c.byUnit && !unit.isEmpty()) {
        conds << QStringLiteral("(readunit = ?)");
        values << unit;
    }
    if (c.byClass && !readerClass.isEmpty()) {
        conds << QStringLiteral("(readerclass = ?)");
        values << readerClass;
    }
    if (c.byBook && !book.isEmpty())
        containsOrEquals("BookName", "BarCode", book);
    if (conds.isEmpty())
        return std::nullopt;
    return LoanQueryStatement{
        QStringLiteral("SELECT ReaderCode, Name, BarCode, BookName, Price, orderdate, yhdate, operater, readunit "
                       "FROM JhskV WHERE ")
            + conds.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY jhskid"),
        values};
}

bool LoanQuery::rows(Connection &conn, const LoanQueryStatement &s, QList<QStringList> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q;
    if (!conn.exec(s.sql, s.values, &q)) {
        *error = conn.errorText();
        return false;
    }
    while (q.next()) {
        const std::optional<Money> price = Money::fromDecimalVariant(q.value(4));
        rows->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      price ? price->toString() : QString(),
                      toDate(q.value(5)).toString(QStringLiteral("yyyy-MM-dd")),
                      toDate(q.value(6)).toString(QStringLiteral("yyyy-MM-dd")), q.value(7).toString()});
    }
    return true;
}

Report LoanQuery::report()
{
    Report r;
    r.title = QStringLiteral("借书记录统计表");
    r.paper = Paper::a4();
    r.reportHeader.setHeight(570)
        .label(r.title, 3402, 0, 3969, 400, Qt::AlignCenter)
        .font(ReportFont().size(16).setBold());
    static const ReportColumn columns[] = {
        {"读者号", "readercode", 0, 1250},     {"读者单位", "readunit", 1300, 1450},
        {"书      名", "bookname", 2800, 2750}, {"条形码", "barcode", 5600, 1550},
        {"借书日期", "orderdate", 7200, 1250}, {"应还日期", "yhdate", 8500, 1200},
    };
    r.pageHeader.setHeight(255);
    r.detail.setHeight(240);
    ColumnPlaces places;
    places.formatOf = [](const QString &field) {
        const bool date = field == QLatin1String("orderdate") || field == QLatin1String("yhdate");
        return date ? QStringLiteral("yyyy-MM-dd") : QString();
    };
    addColumns(r, columns, places);
    r.pageHeader.line(45, 255, 9645);
    r.pageFooter.setHeight(390).line(30, 0, 9645);
    datePageCountTexts(r.pageFooter, {705, 1755, 6360, 6600, 6915, 7755, 8040, 8355},
                       {1050, 2000, 240, 315, 240, 285, 315, 240}, 60);
    return r;
}

namespace {
QStringList distinctCodes(Connection &conn, CodeKind kind, QString *error)
{
    CodeTables tables(conn);
    QStringList values = tables.list(kind);
    *error = tables.errorText();
    values.removeDuplicates();
    return values;
}
} // namespace

QStringList LoanQuery::units(Connection &conn, QString *error)
{
    return distinctCodes(conn, CodeKind::ReaderUnit, error);
}

QStringList LoanQuery::readerClasses(Connection &conn, QString *error)
{
    return distinctCodes(conn, CodeKind::ReaderType, error);
}

} // namespace korvel::circulation
