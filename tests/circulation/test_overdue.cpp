#include "circulation/reports/overdue.h"
#include "common/cellcompare.h"
#include "common/report/reportdata.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "overduedata.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::addOverdueLoan;
using korvel::test::addOverdueReaders;

namespace {

class OverdueTest : public korvel::test::DbTest {};

// The barcodes a statement lists (its column `column`), in order.
QStringList barcodes(Connection &c, const OverdueStatement &s, int column)
{
    QList<QStringList> rows;
    QString error;
    EXPECT_TRUE(OverdueLoans::rows(c, s, {}, &rows, &error)) << error.toStdString();
    QStringList out;
    for (const QStringList &r : rows)
        out << r.at(column);
    return out;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

TEST_P(OverdueTest, ViewHoldsLoansDueBeforeTodayWithWholeDays)
{
    Connection c = connect();
    addOverdueReaders(c, {{"R1", "张三", "一系", "教师"}});
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), -1);
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B10"), -10);
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B0"), 0);
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B2"), 5);
    // A loan that came back late is in the history only.
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate, operater) "
                        "VALUES ('R1', 'B9', ?, ?, ?, 'op')"),
         {c.dialect().dateParam(QDate::currentDate().addDays(-40)), c.dialect().dateParam(QDate::currentDate().addDays(-9)),
          c.dialect().dateParam(QDate::currentDate())});

    // Both spellings of the statements name the one view.
    for (const QString &view : {QStringLiteral("JhskCqV"), QStringLiteral("JHSKCQV")}) {
        QSqlQuery q;
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT barcode, cqday, name, readunit, readerclass, bookname, author "
                                          "FROM %1 ORDER BY cqday").arg(view), {}, &q))
            << c.errorText().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("B1"));
        EXPECT_EQ(q.value(1).toLongLong(), 1);
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("张三"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("一系"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("教师"));
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("B1之书"));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("某著者"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("B10"));
        EXPECT_EQ(q.value(1).toLongLong(), 10);
        EXPECT_FALSE(q.next());
    }

    // The personal notices add GroupKey and itital to every column of the
    // view, which therefore has neither.
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT * FROM JhskCqV"), {}, &q));
    const QSqlRecord rec = q.record();
    EXPECT_EQ(rec.indexOf(QStringLiteral("GroupKey")), -1);
    EXPECT_EQ(rec.indexOf(QStringLiteral("itital")), -1);
    EXPECT_EQ(rec.count(), 10);
}

TEST_P(OverdueTest, CriteriaMatchReaderUnitAndTypeAsTyped)
{
    Connection c = connect();
    addOverdueReaders(c, {{"R2031", "张三", "计算机系", "教师"},
                          {"X01", "李203", "计算机系一班", "高级教师"},
                          {"R2032", "王五", "物理系", "教师"},
                          {"R2033", "赵六", "计算机系", "学生"},
                          {"X02", "O'Neil", "计算机系", "教师"},
                          {"R2034", "孙七", "计算机系", "教师"},
                          {"X03", "Smith", nullptr, "教师"},
                          {"X04", "a_b", "化学系", "学生"}});
    int n = 0;
    for (const char *reader : {"R2031", "X01", "R2032", "R2033", "X02", "X03", "X04"})
        addOverdueLoan(c, QString::fromLatin1(reader), QStringLiteral("C%1").arg(++n), -3);
    addOverdueLoan(c, QStringLiteral("R2034"), QStringLiteral("C9"), 2);  // not yet due

    struct Case {
        const char *what;
        OverdueCriteria criteria;
        QStringList barcodes;
    };
    auto crit = [](std::optional<const char *> reader, std::optional<const char *> unit,
                   std::optional<const char *> type) {
        OverdueCriteria k;
        k.byReader = reader.has_value();
        k.reader = reader ? QString::fromUtf8(*reader) : QStringLiteral("ignored");
        k.byUnit = unit.has_value();
        k.unit = unit ? QString::fromUtf8(*unit) : QStringLiteral("ignored");
        k.byClass = type.has_value();
        k.readerClass = type ? QString::fromUtf8(*type) : QStringLiteral("ignored");
        return k;
    };
    const Case cases[] = {
        {"all three", crit("203", "计算机系", "教师"), {"C1", "C2"}},
        {"reader in name or card", crit("203", {}, {}), {"C1", "C2", "C3", "C4"}},
        {"nothing ticked", crit({}, {}, {}), {"C1", "C2", "C3", "C4", "C5", "C6", "C7"}},
        {"apostrophe", crit("O'Neil", {}, {}), {"C5"}},
        {"letter case", crit("smITH", {}, {}), {"C6"}},
        {"empty unit keeps units that are there", crit({}, "", {}), {"C1", "C2", "C3", "C4", "C5", "C7"}},
        {"blanks are part of the text", crit(" 203", {}, {}), {}},
        {"wildcards keep their meaning", crit("a_b", {}, {}), {"C7"}},
        {"wildcard inside a unit", crit({}, "计%一班", {}), {"C2"}},
        {"type", crit({}, {}, "学生"), {"C4", "C7"}},
    };
    for (const Case &k : cases) {
        const SqlWhere w = OverdueLoans::criteriaFilter(c.dialect(), k.criteria);
        EXPECT_EQ(sorted(barcodes(c, OverdueLoans::resultList(w, {}), 5)), k.barcodes) << k.what;
    }

    // A filter handed in joins the criteria.
    const SqlWhere handed{QStringLiteral("barcode = ? OR barcode = ?"), {QStringLiteral("C2"), QStringLiteral("C3")}};
    const SqlWhere both = OverdueLoans::criteriaFilter(c.dialect(), crit("203", {}, {}), handed);
    EXPECT_EQ(sorted(barcodes(c, OverdueLoans::resultList(both, {}), 5)), (QStringList{"C2", "C3"}));
    EXPECT_EQ(OverdueLoans::criteriaFilter(c.dialect(), crit({}, {}, {}), handed), handed);

    // The order goes through; a broken statement says why.
    EXPECT_EQ(barcodes(c, OverdueLoans::managerList({}, QStringLiteral("readercode DESC")), 0).first(),
              QStringLiteral("C7"));
    QList<QStringList> rows;
    QString error;
    EXPECT_FALSE(OverdueLoans::rows(c, OverdueLoans::resultList({QStringLiteral("nosuch = 1"), {}}, {}), {}, &rows,
                                    &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_P(OverdueTest, UnitsAndTypesInTheDatabaseOrder)
{
    Connection c = connect();
    exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('物理系'), ('计算机系'), ('物理系')"));
    exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('教师'), ('学生')"));
    QString error;
    EXPECT_EQ(OverdueLoans::units(c, &error), (QStringList{"物理系", "计算机系", "物理系"}));
    EXPECT_EQ(OverdueLoans::readerClasses(c, &error), (QStringList{"教师", "学生"}));
}

TEST_P(OverdueTest, NoticesGroupByUnitOrByReader)
{
    Connection c = connect();
    addOverdueReaders(c, {{"R1", "张三", "计算机系", "教师"},
                          {"R2", "张三", "计算机系", "学生"},
                          {"R3", "李四", "物理系", "学生"}});
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), -2, QStringLiteral("红楼梦"));
    addOverdueLoan(c, QStringLiteral("R3"), QStringLiteral("B3"), -2, QStringLiteral("水浒传"));
    addOverdueLoan(c, QStringLiteral("R2"), QStringLiteral("B2"), -5, QStringLiteral("西游记"));
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B4"), -1, QStringLiteral("三国演义"));

    auto notices = [&](const QString &key, const QString &orderby, QString *text) {
        QSqlQuery q;
        const OverdueStatement s = OverdueLoans::notices(c.dialect(), key, {}, orderby);
        ASSERT_TRUE(c.exec(s.sql, s.values, &q)) << c.errorText().toStdString();
        const ReportData data = ReportData::fromQuery(q);
        const QString pdf = m_dir.filePath(key + QStringLiteral(".pdf"));
        QString error;
        ASSERT_TRUE(writeReportPdf(OverdueLoans::noticeReport(key), data, pdf, &error)) << error.toStdString();
        *text = korvel::test::pdfText(pdf);
        ASSERT_FALSE(text->isEmpty());
    };

    // Collective: one notice per unit with the lines of all its readers,
    // the reader's name in the second column.
    QString text;
    notices(kCollectiveNotices, QStringLiteral("barcode"), &text);
    EXPECT_EQ(text.count(QStringLiteral("计算机系 超期图书如下：")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("物理系 超期图书如下：")), 1);
    EXPECT_EQ(text.count(QStringLiteral("读者姓名")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("读者单位")));
    const qsizetype unit = text.indexOf(QStringLiteral("计算机系 超期图书如下："));
    const qsizetype physics = text.indexOf(QStringLiteral("物理系 超期图书如下："));
    for (const char *book : {"红楼梦", "西游记", "三国演义"}) {
        const qsizetype at = text.indexOf(QString::fromUtf8(book));
        EXPECT_TRUE(at > unit && (physics < unit || at < physics)) << book;
    }
    EXPECT_GT(text.indexOf(QStringLiteral("水浒传")), physics);
    // Within the unit, the saved order (barcode) holds: B1, B2, B4.
    EXPECT_LT(text.indexOf(QStringLiteral("红楼梦")), text.indexOf(QStringLiteral("西游记")));
    EXPECT_LT(text.indexOf(QStringLiteral("西游记")), text.indexOf(QStringLiteral("三国演义")));

    // Personal: one notice per card number, so the two readers named 张三
    // get two notices with the same heading; the unit in the second column.
    notices(kPersonalNotices, QString(), &text);
    EXPECT_EQ(text.count(QStringLiteral("张三 超期图书如下：")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("李四 超期图书如下：")), 1);
    EXPECT_EQ(text.count(QStringLiteral("读者单位")), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("读者姓名")));
    EXPECT_TRUE(text.contains(QStringLiteral("计算机系")));
    // R1's two loans stand together under the first heading.
    const qsizetype second = text.indexOf(QStringLiteral("张三 超期图书如下："),
                                          text.indexOf(QStringLiteral("张三 超期图书如下：")) + 1);
    EXPECT_LT(text.indexOf(QStringLiteral("红楼梦")), second);
    EXPECT_LT(text.indexOf(QStringLiteral("三国演义")), second);
    EXPECT_GT(text.indexOf(QStringLiteral("西游记")), second);
}

TEST_P(OverdueTest, ListReportPrintsTheColumnsAndDays)
{
    Connection c = connect();
    addOverdueReaders(c, {{"R1", "张三", "计算机系", "教师"}});
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), -12, QStringLiteral("红楼梦"));
    QSqlQuery q;
    const OverdueStatement s = OverdueLoans::managerList({}, {});
    ASSERT_TRUE(c.exec(s.sql, s.values, &q));
    const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(OverdueLoans::listReport(), ReportData::fromQuery(q), pdf, &error))
        << error.toStdString();
    const QString text = korvel::test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("借书超期统计表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("借阅证号"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDate::currentDate().addDays(-12).toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(text.contains(QStringLiteral(" 12"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("张三")));
}

KORVEL_DB_TESTS(OverdueTest);

TEST(CellCompareTest, NumbersAsNumbersOtherTextAsText)
{
    struct Case {
        const char *a;
        const char *b;
        int sign;
    };
    const Case cases[] = {
        {"9", "10", -1},      {"10", "9", 1},          {"2.5", "10", -1},     {"-3", "2", -1},
        {"12", "12", 0},      {"2024-03-09", "2024-03-10", -1},                {"2023-12-31", "2024-01-01", -1},
        {"10", "abc", -1},    {"abc", "9", 1},         {"", "a", -1},         {"B10", "B9", -1},
    };
    for (const Case &k : cases) {
        const int got = compareCells(QString::fromUtf8(k.a), QString::fromUtf8(k.b));
        EXPECT_EQ((got > 0) - (got < 0), k.sign) << k.a << " vs " << k.b;
    }
}
