#include "acquisitions/acceptance.h"
#include "acquisitions/statprints.h"
#include "common/database.h"
#include "common/report/reportlayout.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/documents.h"

#include <QSqlQuery>
#include <QTemporaryDir>

using namespace korvel;
using namespace korvel::acquisitions;
using korvel::test::DbTest;

namespace {

// One cgk line; columns left out stay NULL.
struct Line {
    QString title;
    int status = 1;
    QString batch = QStringLiteral("1");
    QString supplier = QStringLiteral("甲书店");
    int copies = 1;        // yscount and bookcount
    QString price = QStringLiteral("10.00");  // ysprice and price
    QVariant author;
    QVariant classcode;
    QVariant method;
    QVariant paid;         // ysjine
    QVariant ordered = QVariant();  // bookcount when it differs
};

QStringList column(const ReportData &d, const QString &field, const QString &format = QString())
{
    QStringList out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << formatReportValue(d.value(r, field), format);
    return out;
}

} // namespace

class StatPrintsTest : public DbTest {
protected:
    void add(const Line &l)
    {
        exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, status, batch, bookfrom, yscount, bookcount, ysprice, "
                            "price, author, classcode, cgff, ysjine, publisher) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {++m_id, l.title.isNull() ? QVariant() : QVariant(l.title), l.status, l.batch, l.supplier,
              l.status ? QVariant(l.copies) : QVariant(), l.ordered.isValid() ? l.ordered : QVariant(l.copies),
              l.status ? QVariant(l.price) : QVariant(), l.price, l.author, l.classcode, l.method, l.paid,
              QStringLiteral("某出版社")});
    }
    ReportData fill(const std::function<std::optional<StatRun>(StatPrints &)> &f)
    {
        Connection c = connect();
        StatPrints p(c);
        const std::optional<StatRun> run = f(p);
        EXPECT_TRUE(run) << p.errorText().toStdString();
        if (!run)
            return {};
        const std::optional<ReportData> data = p.readBack(*run);
        EXPECT_TRUE(data) << p.errorText().toStdString();
        return data ? *data : ReportData();
    }
    ReportData fund(FundStatistic which, const SqlWhere &where = {})
    {
        return fill([&](StatPrints &p) { return p.fillFundStatistic(which, where); });
    }
    QString pdfOf(const Report &r, const ReportData &d)
    {
        const QString pdf = m_dir.filePath(QStringLiteral("r.pdf"));
        EXPECT_TRUE(writeReportPdf(r, d, pdf));
        return korvel::test::pdfText(pdf);
    }
    qint64 m_id = 0;
};

// The voucher and the batch detail cover the accepted and catalogued lines
// of the where in force: titles counted once per supplier (a NULL title not
// at all), the same title apart on the detail when its author differs.
TEST_P(StatPrintsTest, VoucherAndBatchDetailGroupTheLinesOfTheCondition)
{
    const QString b3 = QStringLiteral("3");
    add({QStringLiteral("X"), 1, b3, QStringLiteral("A"), 2, QStringLiteral("10.00"), QStringLiteral("张三")});
    add({QStringLiteral("X"), 2, b3, QStringLiteral("A"), 1, QStringLiteral("10.00"), QStringLiteral("李四")});
    add({QString(), 1, b3, QStringLiteral("A"), 4, QStringLiteral("0.25")});
    add({QStringLiteral("Y"), 1, b3, QStringLiteral("B"), 1, QStringLiteral("7.50")});
    add({QStringLiteral("Z"), 0, b3, QStringLiteral("A"), 9, QStringLiteral("99.00")});
    const SqlWhere fixed{AcceptanceStore::fixtureWhere(), {}};

    const ReportData v = fill([&](StatPrints &p) { return p.fillAcceptanceVoucher(fixed); });
    ASSERT_EQ(v.rowCount(), 2);
    EXPECT_EQ(column(v, QStringLiteral("batch")),
              QStringList(2, QStringLiteral("第 3 批采购验收传票")));
    EXPECT_EQ(column(v, QStringLiteral("bookfrom")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(column(v, QStringLiteral("typecount")), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(column(v, QStringLiteral("counts")), (QStringList{QStringLiteral("7"), QStringLiteral("1")}));
    EXPECT_EQ(column(v, QStringLiteral("jine"), QStringLiteral("0.00")),
              (QStringList{QStringLiteral("31.00"), QStringLiteral("7.50")}));
    const QString voucher = pdfOf(acceptanceVoucherReport(), v);
    EXPECT_TRUE(voucher.contains(QStringLiteral("第 3 批采购验收传票"))) << voucher.toStdString();
    EXPECT_TRUE(voucher.contains(QStringLiteral("31.00")));

    const ReportData d = fill([&](StatPrints &p) { return p.fillBatchDetail(fixed); });
    ASSERT_EQ(d.rowCount(), 4);
    EXPECT_EQ(column(d, QStringLiteral("bookname")),
              (QStringList{QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("Y"), QString()}));
    EXPECT_EQ(column(d, QStringLiteral("author")),
              (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QString(), QString()}));
    EXPECT_EQ(d.value(1, QStringLiteral("batch")).toString(), QStringLiteral("第 3 批书目采购明细表"));
    EXPECT_EQ(column(d, QStringLiteral("counts")),
              (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4")}));

    // Nothing found: no rows; values of the condition are bound.
    const SqlWhere none{fixed.text + QStringLiteral(" AND (bookfrom = ?)"), {QStringLiteral("C'")}};
    EXPECT_EQ(fill([&](StatPrints &p) { return p.fillAcceptanceVoucher(none); }).rowCount(), 0);
    EXPECT_EQ(fill([&](StatPrints &p) { return p.fillBatchDetail(none); }).rowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM printYStotal")).toInt(), 0);
}

// Prints of two desks never mix: a read-back gives its own run only.
TEST_P(StatPrintsTest, RunsOfTwoDesksStayApart)
{
    add({QStringLiteral("X"), 1, QStringLiteral("1"), QStringLiteral("A")});
    add({QStringLiteral("Y"), 1, QStringLiteral("2"), QStringLiteral("B")});
    Connection c = connect();
    StatPrints p(c);
    const auto first = p.fillAcceptanceVoucher({QStringLiteral(" Where batch = ?"), {QStringLiteral("1")}});
    const auto second = p.fillAcceptanceVoucher({QStringLiteral(" Where batch = ?"), {QStringLiteral("2")}});
    ASSERT_TRUE(first && second);
    const auto data = p.readBack(*first);
    ASSERT_TRUE(data);
    EXPECT_EQ(column(*data, QStringLiteral("bookfrom")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM printYStotal")).toInt(), 1);
}

// Class statistics: received lines per class, batch and supplier, a 合计
// per class; null and empty class numbers are one group 其它; a class key
// that `type` lacks is its own name.
TEST_P(StatPrintsTest, ClassStatisticsGroupByClassWithSubtotals)
{
    exec(QStringLiteral("DELETE FROM type WHERE type = ?"), {QStringLiteral("9")});
    exec(QStringLiteral("UPDATE type SET name = ? WHERE type = ?"), {QStringLiteral("马列主义"), QStringLiteral("A")});
    auto line = [](const char16_t *title, const char *batch, const char16_t *supplier, const QVariant &cls,
                   int copies = 1, int status = 1) {
        Line l{QString::fromUtf16(title), status, QString::fromLatin1(batch), QString::fromUtf16(supplier), copies};
        l.classcode = cls;
        return l;
    };
    add(line(u"甲", "2", u"乙店", QStringLiteral("A1")));
    add(line(u"甲", "1", u"甲店", QStringLiteral("A12"), 2));
    add(line(u"甲", "1", u"甲店", QStringLiteral("A3"), 1));   // same title: one under 种类
    add(line(u"乙", "1", u"甲店", QStringLiteral("I24")));
    add(line(u"丙", "1", u"甲店", QStringLiteral("I2"), 5, 0)); // not received
    add(line(u"丁", "1", u"甲店", QVariant()));
    add(line(u"戊", "1", u"甲店", QStringLiteral("")));
    add(line(u"己", "1", u"甲店", QStringLiteral("9")));

    const ReportData d = fill([](StatPrints &p) { return p.fillClassStatistics({}); });
    const QString a = QStringLiteral("A：马列主义》");
    const QString i = QStringLiteral("I：") + scalar(QStringLiteral("SELECT name FROM type WHERE type = 'I'")).toString()
        + QStringLiteral("》");
    const QString other = QStringLiteral("其它：") + scalar(QStringLiteral("SELECT name FROM type WHERE type = ?"),
                                                          {QStringLiteral("其它")}).toString() + QStringLiteral("》");
    EXPECT_EQ(column(d, QStringLiteral("type")),
              (QStringList{QStringLiteral("9：9》"), QStringLiteral("9：9》"), a, a, a, i, i, other, other}));
    EXPECT_EQ(column(d, QStringLiteral("batch")),
              (QStringList{QStringLiteral("1"), QStringLiteral("合计"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("合计"), QStringLiteral("1"), QStringLiteral("合计"), QStringLiteral("1"),
                           QStringLiteral("合计")}));
    EXPECT_EQ(column(d, QStringLiteral("bookfrom")).mid(2, 3),
              (QStringList{QStringLiteral("甲店"), QStringLiteral("乙店"), QString()}));
    EXPECT_EQ(column(d, QStringLiteral("typecount")).mid(2, 3),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(d, QStringLiteral("count")).mid(2, 3),
              (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4")}));
    EXPECT_EQ(column(d, QStringLiteral("jine"), QStringLiteral("0.00")).mid(2, 3),
              (QStringList{QStringLiteral("30.00"), QStringLiteral("10.00"), QStringLiteral("40.00")}));
    // Null and empty class numbers: two titles, counted once each.
    EXPECT_EQ(d.value(8, QStringLiteral("typecount")).toLongLong(), 2);

    // The group header: the label before each class heading.
    const QString pdf = pdfOf(classStatisticsReport(), d);
    EXPECT_EQ(pdf.count(QStringLiteral("分类统计《")), 4) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("9：9》"))) << pdf.toStdString();
}

// The grouped fund statistics: groups, then 未定义 for lines without a
// value, then 合计 with the sums; an empty value is a group of its own.
TEST_P(StatPrintsTest, MoneyByFieldNamesTheUndefinedGroupAndSums)
{
    auto by = [](const char16_t *title, const QVariant &method, int status) {
        Line l{QString::fromUtf16(title), status};
        l.method = method;
        return l;
    };
    add(by(u"甲", QStringLiteral("购买"), 1));
    add(by(u"乙", QStringLiteral("购买"), 0));
    add(by(u"丙", QStringLiteral("赠送"), 0));
    add(by(u"丁", QVariant(), 2));
    add(by(u"戊", QStringLiteral(""), 1));
    const ReportData d = fund(FundStatistic::ByMethod);
    EXPECT_EQ(column(d, QStringLiteral("name")),
              (QStringList{QString(), QStringLiteral("购买"), QStringLiteral("赠送"), QStringLiteral("未定义"),
                           QStringLiteral("合计")}));
    EXPECT_EQ(column(d, QStringLiteral("ydtype")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("5")}));
    // A group without received lines has empty received figures.
    EXPECT_EQ(column(d, QStringLiteral("ystype")),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QString(), QStringLiteral("1"),
                           QStringLiteral("3")}));
    EXPECT_EQ(column(d, QStringLiteral("ydjine"), QStringLiteral("0.00")).last(), QStringLiteral("50.00"));
    EXPECT_EQ(column(d, QStringLiteral("ysjine"), QStringLiteral("0.00")).last(), QStringLiteral("30.00"));

    // A condition restricts every figure.
    const ReportData bought = fund(FundStatistic::ByMethod, {QStringLiteral(" Where cgff = ?"), {QStringLiteral("购买")}});
    EXPECT_EQ(column(bought, QStringLiteral("name")), (QStringList{QStringLiteral("购买"), QStringLiteral("合计")}));

    // By class: the class names, 其它 for none, a key `type` lacks as itself.
    exec(QStringLiteral("DELETE FROM type WHERE type = ?"), {QStringLiteral("9")});
    exec(QStringLiteral("UPDATE cgk SET classcode = ? WHERE bookname = ?"), {QStringLiteral("9x"), QStringLiteral("甲")});
    const ReportData c = fund(FundStatistic::ByClass);
    EXPECT_EQ(column(c, QStringLiteral("name")).first(), QStringLiteral("9"));
    EXPECT_EQ(column(c, QStringLiteral("ydtype")), (QStringList{QStringLiteral("1"), QStringLiteral("4"),
                                                                QStringLiteral("5")}));
    const QString pdf = pdfOf(fundStatisticReport(FundStatistic::ByMethod), d);
    EXPECT_TRUE(pdf.contains(QStringLiteral("采购方式")) && pdf.contains(QStringLiteral("未定义"))) << pdf.toStdString();
}

// Arrival rates from whole numbers with two decimals; the total row's from
// the sums; no ordered copies gives an empty rate, not a failure.
TEST_P(StatPrintsTest, AcceptanceRatesComeFromTheSums)
{
    for (int i = 0; i < 4; ++i)
        add({QStringLiteral("A%1").arg(i), i < 3 ? 1 : 0, QStringLiteral("1"), QStringLiteral("A")});
    add({QStringLiteral("B1"), 1, QStringLiteral("1"), QStringLiteral("B"), 2});
    add({QStringLiteral("B2"), 0, QStringLiteral("1"), QStringLiteral("B"), 1});
    Line none{QStringLiteral("C1"), 1, QStringLiteral("1"), QStringLiteral("C")};
    none.ordered = QVariant(QMetaType::fromType<int>());
    add(none);
    const ReportData d = fund(FundStatistic::AcceptanceRate);
    EXPECT_EQ(column(d, QStringLiteral("name")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("合计")}));
    EXPECT_EQ(column(d, QStringLiteral("ydjine"), QStringLiteral("0.00")),
              (QStringList{QStringLiteral("75.00"), QStringLiteral("50.00"), QStringLiteral("100.00"),
                           QStringLiteral("71.43")}));
    // Copies: A 3 of 4, B 2 of 3, C one received of none ordered; total 6 of 7.
    EXPECT_EQ(column(d, QStringLiteral("ysjine"), QStringLiteral("0.00")),
              (QStringList{QStringLiteral("75.00"), QStringLiteral("66.67"), QString(), QStringLiteral("85.71")}));
    const QString pdf = pdfOf(fundStatisticReport(FundStatistic::AcceptanceRate), d);
    EXPECT_TRUE(pdf.contains(QStringLiteral("到书率")) && pdf.contains(QStringLiteral("66.67")));
}

// Payments: a batch's amount counts once however many lines carry it; a
// supplier without received lines has no row; the row without a supplier
// keeps an empty name.
TEST_P(StatPrintsTest, PaymentsCountEachBatchOnce)
{
    for (int i = 0; i < 5; ++i) {
        Line l{QStringLiteral("P%1").arg(i), 1, QStringLiteral("7"), QStringLiteral("A"), 1, QStringLiteral("100.00")};
        l.paid = QStringLiteral("500.00");
        add(l);
    }
    Line b{QStringLiteral("Q"), 1, QStringLiteral("8"), QStringLiteral("B"), 4, QStringLiteral("250.00")};
    b.paid = QStringLiteral("800.00");
    add(b);
    add({QStringLiteral("R"), 0, QStringLiteral("9"), QStringLiteral("C")});
    Line anon{QStringLiteral("S"), 1, QStringLiteral("9"), QString(), 1, QStringLiteral("5.00")};
    anon.supplier = QString();
    add(anon);
    exec(QStringLiteral("UPDATE cgk SET bookfrom = NULL WHERE bookname = 'S'"));
    const ReportData d = fund(FundStatistic::Payments);
    EXPECT_EQ(column(d, QStringLiteral("name")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString(), QStringLiteral("合计")}));
    EXPECT_EQ(column(d, QStringLiteral("ydjine"), QStringLiteral("0.00")),
              (QStringList{QStringLiteral("500.00"), QStringLiteral("1000.00"), QStringLiteral("5.00"),
                           QStringLiteral("1505.00")}));
    EXPECT_EQ(column(d, QStringLiteral("ysjine"), QStringLiteral("0.00")),
              (QStringList{QStringLiteral("500.00"), QStringLiteral("800.00"), QString(), QStringLiteral("1300.00")}));
    EXPECT_EQ(column(d, QStringLiteral("ystype"), QStringLiteral("0.00")),
              (QStringList{QStringLiteral("100.00"), QStringLiteral("80.00"), QString(), QStringLiteral("86.38")}));
}

KORVEL_DB_TESTS(StatPrintsTest);
