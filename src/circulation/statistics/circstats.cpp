#include "circulation/statistics/circstats.h"

#include "common/copystates.h"
#include "common/database.h"
#include "common/money.h"
#include "common/report/reportparts.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korvel::circulation {

namespace {

enum class Form { Text, Date, Amount, OverdueDays };

struct Cell {
    const char *column;
    Form form;
};

const char *const kDateColumns[] = {"orderdate", "yhdate", "backdate", "outdate", "opratedate"};
const char *const kAmountColumns[] = {"sfmoney", "price"};

bool isOneOf(const QString &name, const auto &list)
{
    for (const char *c : list)
        if (name.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Amount columns come as whole fen and dates as dates, on both backends.
QVariant normalized(const QString &name, const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    if (isOneOf(name, kAmountColumns)) {
        const auto m = Money::fromFenVariant(v);
        return m ? QVariant::fromValue(*m) : QVariant();
    }
    if (isOneOf(name, kDateColumns)) {
        const QDate d = toDate(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    return v;
}

QString cellText(const QVariant &v, Form form)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (form) {
    case Form::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case Form::Amount: return v.value<Money>().toString();
    case Form::Text:
    case Form::OverdueDays: break;
    }
    return v.toString().trimmed();
}

QList<Cell> gridCells(StatKind kind)
{
    switch (kind) {
    case StatKind::History:
        return {{"bookname", Form::Text}, {"author", Form::Text}, {"barcode", Form::Text},
                {"orderdate", Form::Date}, {"yhdate", Form::Date}, {"backdate", Form::Date},
                {"operater", Form::Text}};
    case StatKind::Current:
        return {{"bookname", Form::Text}, {"author", Form::Text}, {"barcode", Form::Text},
                {"orderdate", Form::Date}, {"yhdate", Form::Date}, {"yhdate", Form::OverdueDays}};
    case StatKind::Fines:
        return {{"bookname", Form::Text}, {"barcode", Form::Text}, {"readercode", Form::Text},
                {"readunit", Form::Text}, {"cause", Form::Text}, {"sfmoney", Form::Amount},
                {"opratedate", Form::Date}};
    case StatKind::Lost:
        return {{"bookname", Form::Text}, {"author", Form::Text}, {"barcode", Form::Text},
                {"price", Form::Amount}, {"cause", Form::Text}, {"outdate", Form::Date},
                {"operater", Form::Text}};
    }
    return {};
}

struct ExportColumn {
    const char *header;
    const char *column;
    double width;
    Form form;
};

QList<ExportColumn> exportColumns(StatKind kind)
{
    switch (kind) {
    case StatKind::History:
        return {{"正题名", "bookname", 40, Form::Text}, {"条形码", "barcode", 10, Form::Text},
                {"读者姓名", "name", 10, Form::Text},   {"读者单位", "readunit", 25, Form::Text},
                {"借书日期", "orderdate", 10, Form::Date}, {"还书日期", "backdate", 10, Form::Date},
                {"操作员", "operater", 10, Form::Text}};
    case StatKind::Current:
        return {{"正题名", "bookname", 40, Form::Text}, {"条形码", "barcode", 10, Form::Text},
                {"读者姓名", "name", 10, Form::Text},   {"读者单位", "readunit", 25, Form::Text},
                {"借书日期", "orderdate", 10, Form::Date}, {"应还日期", "yhdate", 10, Form::Date}};
    case StatKind::Fines:
        return {{"读者证号", "readercode", 13, Form::Text}, {"读者姓名", "name", 10, Form::Text},
                {"条形码", "barcode", 13, Form::Text},      {"正题名", "bookname", 40, Form::Text},
                {"罚款原因", "cause", 10, Form::Text},      {"实罚金额", "sfmoney", 10, Form::Amount},
                {"罚款日期", "opratedate", 10, Form::Date}, {"操作员", "oprater", 10, Form::Text}};
    case StatKind::Lost:
        return {{"正题名", "bookname", 40, Form::Text}, {"责任者", "author", 10, Form::Text},
                {"条形码", "barcode", 13, Form::Text},  {"图书价格", "price", 10, Form::Amount},
                {"注销日期", "outdate", 10, Form::Date}, {"注销原因", "cause", 10, Form::Text},
                {"操作员", "operater", 10, Form::Text}};
    }
    return {};
}

// The base statement of a kind, amounts read as whole fen.
QString baseStatement(const Dialect &d, StatKind kind)
{
    switch (kind) {
    case StatKind::History:
        return QStringLiteral("select bookname,author,barcode,orderdate,yhdate,backdate,operater,name,readunit "
                              "from JhslskV");
    case StatKind::Current:
        return QStringLiteral("select bookname,author,barcode,orderdate,yhdate,name,readunit from JhskV");
    case StatKind::Fines:
        return QStringLiteral("select bookname,barcode,readercode,name,readunit,cause,%1 AS sfmoney,opratedate,"
                              "oprater from FkkV")
            .arg(d.fen(QStringLiteral("sfmoney")));
    case StatKind::Lost:
        return QStringLiteral("select BookOutID,outdate,bookname,author,barcode,%1 AS price,cause,operater "
                              "from BookOut where cause='%2'")
            .arg(d.fen(QStringLiteral("price")), copystate::kLost);
    }
    return QString();
}

// The columns of a kind's base statement, in order.
QStringList statementColumns(StatKind kind)
{
    const char *list = "";
    switch (kind) {
    case StatKind::History: list = "bookname,author,barcode,orderdate,yhdate,backdate,operater,name,readunit"; break;
    case StatKind::Current: list = "bookname,author,barcode,orderdate,yhdate,name,readunit"; break;
    case StatKind::Fines: list = "bookname,barcode,readercode,name,readunit,cause,sfmoney,opratedate,oprater"; break;
    case StatKind::Lost: list = "BookOutID,outdate,bookname,author,barcode,price,cause,operater"; break;
    }
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

QString rangeColumn(StatKind kind)
{
    switch (kind) {
    case StatKind::History: return QStringLiteral("backdate");
    case StatKind::Current: return QStringLiteral("orderdate");
    case StatKind::Fines: return QStringLiteral("opratedate");
    case StatKind::Lost: return QStringLiteral("outdate");
    }
    return QString();
}

ReportFont font(double size, bool bold = false)
{
    ReportFont f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

Paper margins(int left, int top, int right, int bottom, bool landscape = false)
{
    Paper p = landscape ? Paper::a4Landscape() : Paper::a4();
    p.leftMargin = left;
    p.topMargin = top;
    p.rightMargin = right;
    p.bottomMargin = bottom;
    return p;
}

// The date and page texts of a page footer, at the lefts given.
void footerTexts(ReportBand &b, const int (&left)[8], int dateTop)
{
    b.label(QStringLiteral("报表日期："), left[0], dateTop, 945).label(QStringLiteral("%D"), left[1], dateTop - 30, 1440)
        .label(QStringLiteral("第"), left[2], 60, 240, 255).label(QStringLiteral("%p"), left[3], 60, 390)
        .label(QStringLiteral("页"), left[4], 60, 540, 255).label(QStringLiteral("共"), left[5], 60, 285, 285)
        .label(QStringLiteral("%P"), left[6], 60, 300).label(QStringLiteral("页"), left[7], 60, 330, 300);
}

// The loan reports share their captions and footer: current loans (six
// columns) and loan history (seven, landscape).
Report loanReport(bool history)
{
    Report r;
    r.title = history ? QStringLiteral("借还历史统计表") : QStringLiteral("借书情况统计表");
    r.paper = margins(1000, 1000, 1000, 1000, history);
    const int width = history ? 10785 : 9645;
    r.reportHeader.setHeight(690).label(r.title, 3402, 0, 3969, 567).font(font(21.75));
    const QStringList captions = {QStringLiteral("书      名"), QStringLiteral("条形码"), QStringLiteral("姓  名"),
                                  QStringLiteral("读者单位"), QStringLiteral("借书日期"),
                                  history ? QStringLiteral("还书日期") : QStringLiteral("应还日期"),
                                  QStringLiteral("操作员")};
    const int lefts[] = {0, 3402, 4535, 5669, 7370, 8504, 9638};
    const int capWidths[] = {3402, 1140, 1140, 1701, 1140, 1134, 1140};
    const int fieldLefts[] = {0, 3402, 4535, 5669, 7370, history ? 8504 : 8505, 9638};
    const int fieldWidths[] = {3402, 1125, 1134, 1701, 1125, history ? 1140 : 1170, 1134};
    const QStringList fields = {QStringLiteral("bookname"), QStringLiteral("barcode"), QStringLiteral("name"),
                                QStringLiteral("readunit"), QStringLiteral("orderdate"),
                                history ? QStringLiteral("backdate") : QStringLiteral("yhdate"),
                                QStringLiteral("operater")};
    const int columns = history ? 7 : 6;
    r.pageHeader.setHeight(255);
    r.detail.setHeight(history ? 243 : 240);
    for (int i = 0; i < columns; ++i) {
        const Qt::Alignment a = history && i >= 4 ? kCentre : kLeft;
        r.pageHeader.label(captions.at(i), lefts[i], 0, capWidths[i], 240, a).font(font(10.5, true));
        r.detail.field(fields.at(i), fieldLefts[i], 0, fieldWidths[i], 240, QString(), a);
    }
    r.pageHeader.line(45, 255, width);
    r.pageFooter.setHeight(history ? 390 : 360).line(30, 0, width);
    footerTexts(r.pageFooter, {705, 1755, 6360, 6600, 6915, 7755, 8040, 8355}, 120);
    if (!history) {
        r.reportFooter.setHeight(375).label(QStringLiteral("合计："), 397, 100, 680, 270);
        r.reportFooter.function(Aggregate::Count, QString(), 1097, 100, 1200, 255, QStringLiteral("0.00"), kCentre);
    }
    return r;
}

Report lostReport()
{
    Report r;
    r.title = QStringLiteral("丢失图书统计表");
    r.paper = margins(800, 1440, 800, 1440);
    r.reportHeader.setHeight(570).label(r.title, 3200, 0, 3401, 570).font(font(21.75, true));
    const QStringList captions = {QStringLiteral("书      名"), QStringLiteral("责任者"), QStringLiteral("图书条码"),
                                  QStringLiteral("图书价格"),   QStringLiteral("注销日期"), QStringLiteral("注销原因"),
                                  QStringLiteral("操作员")};
    const QStringList fields = {QStringLiteral("bookname"), QStringLiteral("author"), QStringLiteral("barcode"),
                                QStringLiteral("price"),    QStringLiteral("outdate"), QStringLiteral("cause"),
                                QStringLiteral("operater")};
    const int lefts[] = {0, 2250, 3675, 4890, 6150, 7320, 8415};
    const int capWidths[] = {2250, 1395, 1260, 1245, 1200, 1050, 855};
    const int fieldWidths[] = {2250, 1395, 1260, 1250, 1200, 1050, 855};
    r.pageHeader.setHeight(315);
    r.detail.setHeight(240);
    for (int i = 0; i < 7; ++i) {
        const Qt::Alignment a = i == 3 ? kRight : (i >= 4 ? kCentre : kLeft);
        r.pageHeader.label(captions.at(i), lefts[i], 45, capWidths[i], 240, a).font(font(10.5, true));
        r.detail.field(fields.at(i), lefts[i], 0, fieldWidths[i], 240, i == 3 ? QStringLiteral("0.00") : QString(), a);
    }
    r.pageHeader.line(0, 315, 9300);
    r.pageFooter.setHeight(360).line(0, 15, 9300);
    footerTexts(r.pageFooter, {570, 1620, 5685, 5925, 6240, 7080, 7365, 7680}, 90);
    r.reportFooter.setHeight(360);
    return r;
}

} // namespace

QString CirculationStats::kindName(StatKind kind)
{
    switch (kind) {
    case StatKind::History: return QStringLiteral("JHSLSK");
    case StatKind::Current: return QStringLiteral("JHSK");
    case StatKind::Fines: return QStringLiteral("FKK");
    case StatKind::Lost: return QStringLiteral("Lost");
    }
    return QString();
}

ConditionFields CirculationStats::conditionFields(StatKind kind)
{
    switch (kind) {
    case StatKind::History:
        return {QStringLiteral("bookname,author,barcode,readercode,name,readerclass,readunit,orderdate,yhdate,backdate"),
                QStringLiteral("书名,作者,条形码,读者号,读者姓名,读者类型,读者单位,借书日期,应还日期,还书日期"),
                QStringLiteral("字符,字符,字符,字符,字符,字符,字符,日期,日期,日期")};
    case StatKind::Current:
        return {QStringLiteral("bookname,author,barcode,readercode,name,readerclass,readunit,orderdate,yhdate"),
                QStringLiteral("书名,作者,条形码,读者号,读者姓名,读者类型,读者单位,借书日期,应还日期"),
                QStringLiteral("字符,字符,字符,字符,字符,字符,字符,日期,日期")};
    case StatKind::Fines:
        return {QStringLiteral("bookname,author,barcode,readercode,name,readerclass,readunit,cause,sfmoney,opratedate"),
                QStringLiteral("书名,作者,条形码,读者号,读者姓名,读者类型,读者单位,罚款原因,实罚金额,罚款日期"),
                QStringLiteral("字符,字符,字符,字符,字符,字符,字符,字符,数字,日期")};
    case StatKind::Lost:
        return {QStringLiteral("bookname,author,barcode,cause,outdate,operater"),
                QStringLiteral("书名,作者,条码号,注销原因,注销日期,登记员"),
                QStringLiteral("字符,字符,字符,字符,日期,字符")};
    }
    return {};
}

QString CirculationStats::gridHeader(StatKind kind)
{
    switch (kind) {
    case StatKind::History:
        return QStringLiteral("<书名                  |<著 者   |^条形码    |^借书日期   |^应还日期   |^还书日期   |操作员");
    case StatKind::Current:
        return QStringLiteral("<书名                  |<著 者   |^条形码    |^借书日期   |^应还日期   |^超期天数   ");
    case StatKind::Fines:
        return QStringLiteral("<书名              |^条形码    |^读者号   |^读者单位  |^罚款原因|^实罚金额|^罚款日期  ");
    case StatKind::Lost:
        return QStringLiteral("<书名              |^责任者    |^条形玛   |^单价  |^注销原因|^注销日期|^操作者  ");
    }
    return QString();
}

QString CirculationStats::designHeader()
{
    return QStringLiteral("<书名                  |^著 者   |^条形码    |^借书日期   |^应还日期   |^还书日期   ");
}

StatSql CirculationStats::statement(const Dialect &d, StatKind kind, const std::optional<DayRange> &range,
                                    const SqlWhere &where, const QString &orderby)
{
    const SqlWhere dates = range ? range->clause(d, rangeColumn(kind)) : SqlWhere{};
    const SqlWhere condition = andJoin({dates, bracketed(where)});
    StatSql s{baseStatement(d, kind), condition.values};
    if (!condition.isEmpty())
        s.sql += (kind == StatKind::Lost ? QStringLiteral(" And ") : QStringLiteral(" where ")) + condition.text;
    if (!orderby.isEmpty())
        s.sql += QStringLiteral(" order by ") + orderby;
    return s;
}

bool CirculationStats::gridRows(Connection &c, StatKind kind, const StatSql &s, const QDate &today,
                                QList<QStringList> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q;
    if (!c.exec(s.sql, s.values, &q)) {
        *error = c.errorText();
        return false;
    }
    const QList<Cell> cells = gridCells(kind);
    QList<int> at;
    for (const Cell &cell : cells)
        at << q.record().indexOf(QLatin1String(cell.column));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < cells.size(); ++i) {
            const QString name = QLatin1String(cells.at(i).column);
            const QVariant v = normalized(name, q.value(at.at(i)));
            if (cells.at(i).form == Form::OverdueDays)
                row << (v.isNull() ? QString() : QString::number(qMax<qint64>(0, v.toDate().daysTo(today))));
            else
                row << cellText(v, cells.at(i).form);
        }
        rows->append(row);
    }
    return true;
}

Report CirculationStats::report(StatKind kind)
{
    switch (kind) {
    case StatKind::History: return loanReport(true);
    case StatKind::Current: return loanReport(false);
    case StatKind::Fines: return fineReport();
    case StatKind::Lost: return lostReport();
    }
    return {};
}

bool CirculationStats::reportData(Connection &c, const StatSql &s, ReportData *data, QString *error)
{
    QSqlQuery q;
    if (!c.execStreamed(s.sql, s.values, &q)) {
        *error = c.errorText();
        return false;
    }
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    ReportData out(fields);
    QVariantList row;
    while (q.next()) {
        row.clear();
        for (int i = 0; i < fields.size(); ++i)
            row << normalized(fields.at(i), q.value(i));
        out.addRow(row);
    }
    *data = std::move(out);
    return true;
}

ExcelExport CirculationStats::exportLayout(StatKind kind)
{
    ExcelExport e;
    switch (kind) {
    case StatKind::History: e.title = QStringLiteral("借还历史统计表"); break;
    case StatKind::Current: e.title = QStringLiteral("借书情况统计表"); break;
    case StatKind::Fines: e.title = QStringLiteral("罚款统计一览表"); break;
    case StatKind::Lost: e.title = QStringLiteral("丢失图书统计表"); break;
    }
    e.headerAlignment = Qt::AlignHCenter | Qt::AlignBottom;
    for (const ExportColumn &col : exportColumns(kind)) {
        ExcelColumn x(QString::fromUtf8(col.header), col.width);
        if (col.form == Form::Amount) {
            x.numberFormat = QStringLiteral("0.00");
            x.kind = ExcelColumn::Kind::Number;
        } else {
            x.kind = ExcelColumn::Kind::Text;
        }
        e.columns << x;
    }
    return e;
}

StatSql CirculationStats::fineStatement(const Dialect &d, const std::optional<DayRange> &range,
                                        const SqlWhere &where, const QString &orderby)
{
    const SqlWhere dates = range ? bracketed(range->clause(d, QStringLiteral("opratedate"))) : SqlWhere{};
    const SqlWhere condition = andJoin({bracketed(where), dates});
    StatSql s{QStringLiteral("select readercode,name,barcode,bookname,cause,%1 AS sfmoney,opratedate,oprater "
                             "from FKKV")
                  .arg(d.fen(QStringLiteral("sfmoney"))),
              condition.values};
    if (!condition.isEmpty())
        s.sql += QStringLiteral(" where ") + condition.text;
    s.sql += QStringLiteral(" order by ") + (orderby.isEmpty() ? QStringLiteral("opratedate,cause") : orderby);
    return s;
}

ConditionFields CirculationStats::fineConditionFields()
{
    return {QStringLiteral("barcode,readercode,name,readerclass,readunit,cause,bookname,author,sfmoney,opratedate"),
            QStringLiteral("条码号,读者号,读者姓名,读者类型,读者单位,罚款原因,书名,作者,实罚金额,罚款日期"),
            QStringLiteral("字符,字符,字符,字符,字符,字符,字符,字符,数字,日期")};
}

Report CirculationStats::fineReport()
{
    Report r;
    r.title = QStringLiteral("罚款统计表");
    r.paper = margins(1000, 1000, 1000, 1000);
    r.reportHeader.setHeight(795).label(QStringLiteral("罚款统计一览表"), 3345, 0, 3405, 570).font(font(21.75, true));
    struct Col {
        const char *caption;
        int capLeft, capWidth;
        const char *field;
        int left, width;
        Qt::Alignment align;
        const char *format;
    };
    const Col cols[] = {
        {"读者号", 0, 1134, "readercode", 0, 1155, kCentre, ""},
        {"姓   名", 1134, 1134, "name", 1170, 1095, kLeft, ""},
        {"图书条码", 2268, 1140, "barcode", 2280, 1125, kLeft, ""},
        {"书      名", 3402, 2267, "bookname", 3390, 2310, kLeft, ""},
        {"罚款原因", 5669, 1140, "cause", 5670, 1140, kCentre, ""},
        {"实罚金额", 6803, 1072, "sfmoney", 6803, 1072, kRight, "0.00"},
        {"罚款日期", 7920, 1065, "opratedate", 7920, 1065, kCentre, ""},
        {"操作员", 8940, 795, "oprater", 8985, 705, kCentre, ""},
    };
    r.pageHeader.setHeight(300);
    r.detail.setHeight(240);
    for (const Col &c : cols) {
        r.pageHeader.label(QString::fromUtf8(c.caption), c.capLeft, 0, c.capWidth, 240, c.align)
            .font(font(10.5, true));
        const bool title = QLatin1String(c.field) == QLatin1String("bookname");
        r.detail.field(QLatin1String(c.field), c.left, title ? 30 : 0, c.width, title ? 210 : 240,
                       QLatin1String(c.format), c.align);
    }
    r.pageHeader.line(0, 300, 9675);
    r.pageFooter.setHeight(345).line(0, 0, 9675);
    datePageCountTexts(r.pageFooter, {315, 1350, 6720, 6960, 7275, 8115, 8400, 8715},
                       {1035, 1800, 240, 315, 300, 285, 315, 300}, 45);
    r.reportFooter.setHeight(330).label(QStringLiteral("合 计："), 0, 0, 1134, 240, kCentre);
    r.reportFooter.function(Aggregate::Sum, QStringLiteral("sfmoney"), 6500, 0, 1700, 240,
                            QStringLiteral("\"￥\"#,##0.00"), kCentre);
    return r;
}

StatRowSource::StatRowSource(const QString &connectionString, StatKind kind, const StatSql &s)
    : SqlRowSource(connectionString, s.sql, s.values), m_kind(kind)
{
}

bool StatRowSource::next(QVariantList *row)
{
    if (!SqlRowSource::next(&m_raw))
        return false;
    const QStringList names = statementColumns(m_kind);
    row->clear();
    for (const ExportColumn &col : exportColumns(m_kind)) {
        const QString name = QLatin1String(col.column);
        const QVariant v = normalized(name, m_raw.value(names.indexOf(name)));
        row->append(v.isNull() ? QVariant() : QVariant(cellText(v, col.form)));
    }
    return true;
}

} // namespace korvel::circulation
