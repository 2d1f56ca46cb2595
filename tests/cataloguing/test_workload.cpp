#include "cataloguing/holdings/ui/bmtj1frm.h"
#include "cataloguing/holdings/workload.h"
#include "common/globals.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

TEST(WorkloadDates, WhatCountsAsADate)
{
    struct Case { const char *text; const char *date; bool fullYear; };
    const Case cases[] = {
        {"2003-01-05", "2003-01-05", true}, {"2003-1-5", "2003-01-05", true}, {"2003/1/5", "2003-01-05", true},
        {"03-1-5", "2003-01-05", false},    {"2003-2-30", nullptr, true},     {"2003-01", nullptr, true},
        {"abc", nullptr, false},            {"", nullptr, false},             {"2003-1/5", nullptr, true},
    };
    for (const Case &c : cases) {
        const auto d = Workload::parseDate(QString::fromLatin1(c.text));
        if (c.date)
            EXPECT_EQ(d.value_or(QDate()).toString(QStringLiteral("yyyy-MM-dd")), QString::fromLatin1(c.date)) << c.text;
        else
            EXPECT_FALSE(d) << c.text;
        EXPECT_EQ(Workload::hasFullYear(QString::fromLatin1(c.text)), c.fullYear) << c.text;
    }
}

// 张三 added three copies on 2024-05-06 (the first and last second of the
// day among them), one the day before and one at the midnight that ends
// the day; 李四 one on the day; a lost copy of the day does not count.
class WorkloadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (1, '围城'), (2, '子夜'), (3, '家')"));
        Connection c = connect();
        struct Copy { const char *barcode; int zskid; const char *price; const char16_t *who; QDateTime at; const char16_t *status; };
        const QDate day(2024, 5, 6);
        const Copy copies[] = {
            {"A1", 1, "25.00", u"张三", QDateTime(day, QTime(0, 0)), u"库本"},
            {"A2", 1, "25.00", u"张三", QDateTime(day, QTime(12, 0)), u"借出"},
            {"A3", 1, "25.10", u"张三", QDateTime(day, QTime(23, 59, 59)), u"库本"},
            {"A4", 2, "30.00", u"张三", QDateTime(day.addDays(-1), QTime(23, 59, 59)), u"库本"},
            {"A5", 2, "30.00", u"张三", QDateTime(day.addDays(1), QTime(0, 0)), u"库本"},
            {"B1", 3, "40.00", u"李四", QDateTime(day, QTime(9, 0)), u"库本"},
            {"B2", 3, "40.00", u"李四", QDateTime(day, QTime(9, 0)), u"丢失"},
        };
        for (const Copy &k : copies)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (barcode, zskid, price, operator, opertime, bookstatus) "
                                              "VALUES (?, ?, ?, ?, ?, ?)"),
                               {QString::fromLatin1(k.barcode), k.zskid, QString::fromLatin1(k.price),
                                QString::fromUtf16(k.who), c.dialect().dateTimeParam(k.at), QString::fromUtf16(k.status)}))
                << c.errorText().toStdString();
    }
};

TEST_P(WorkloadTest, CountsTheDaysHalfOpenByOperator)
{
    Connection c = connect();
    const QDate day(2024, 5, 6);
    struct Case { QDate from, to; std::optional<QString> who; qint64 titles, copies, fen; };
    const Case cases[] = {
        {day, day, QStringLiteral("张三"), 1, 3, 7510},
        {day, day, std::nullopt, 2, 4, 11510},
        {day.addDays(-1), day, QStringLiteral("张三"), 2, 4, 10510},
        {day, day, QStringLiteral("张三'"), 0, 0, 0},
        {day.addDays(1), day, std::nullopt, 0, 0, 0},   // first day after the last
    };
    for (const Case &k : cases) {
        QString error;
        const auto f = Workload::count(c, k.from, k.to, k.who, &error);
        ASSERT_TRUE(f) << error.toStdString();
        EXPECT_EQ(f->titles, k.titles) << k.who.value_or(QString()).toStdString();
        EXPECT_EQ(f->copies, k.copies);
        EXPECT_EQ(f->money.fen(), k.fen);
    }
}

TEST_P(WorkloadTest, DialogChecksCountsAndReportsAFailure)
{
    gOperatorName = QStringLiteral("张三");
    BmTj1Frm form;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(form.Text1(0)->text(), today);
    EXPECT_EQ(form.Text2()->text(), QStringLiteral("张三"));
    EXPECT_TRUE(form.Option1(0)->isChecked());
    EXPECT_TRUE(form.CmdBmTj()->isEnabled());
    form.Text1(1)->clear();
    EXPECT_FALSE(form.CmdBmTj()->isEnabled());

    // The checks, in order.
    struct Case { const char *from; const char *to; const char16_t *who; const char16_t *message; };
    const Case cases[] = {
        {"2024-13-01", "2024-05-06", u"张三", u"请输入正确的日期格式(例如:2003-01-01)"},
        {"24-5-6", "2024-05-06", u"张三", u"请输入完整的日期格式!(例如:2003-01-01)"},
        {"2024-5-6", "x", u"张三", u"请输入正确的日期格式(例如:2003-01-01)"},
        {"2024-5-6", "2024-5-6", u"", u"请输入操作员姓名"},
    };
    for (const Case &k : cases) {
        fakeUi().reset();
        form.Text1(0)->setText(QString::fromLatin1(k.from));
        form.Text1(1)->setText(QString::fromLatin1(k.to));
        form.Text2()->setText(QString::fromUtf16(k.who));
        form.CmdBmTj()->click();
        ASSERT_EQ(fakeUi().messages.size(), 1u) << k.from;
        EXPECT_EQ(fakeUi().messages[0].text, QString::fromUtf16(k.message));
        EXPECT_TRUE(form.SString()->text().isEmpty());
    }
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("统计提示"));
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("2024-05-06"));   // rewritten

    fakeUi().reset();
    form.Text2()->setText(QStringLiteral("张三"));
    form.CmdBmTj()->click();
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(form.Count(1)->text(), QStringLiteral("1种"));
    EXPECT_EQ(form.Count(2)->text(), QStringLiteral("3册"));
    EXPECT_EQ(form.Count(3)->text(), QStringLiteral("75.10元"));
    EXPECT_EQ(form.SString()->text(), QStringLiteral("统计完毕"));

    // All operators, with the operator box empty.
    form.Option1(1)->click();
    EXPECT_FALSE(form.Text2()->isEnabled());
    form.Text2()->clear();
    form.CmdBmTj()->click();
    EXPECT_EQ(form.Count(2)->text(), QStringLiteral("4册"));

    // A range with nothing: zero figures with "0.00".
    form.Text1(0)->setText(QStringLiteral("2020-01-01"));
    form.Text1(1)->setText(QStringLiteral("2020-01-02"));
    form.CmdBmTj()->click();
    EXPECT_EQ(form.Count(1)->text(), QStringLiteral("0种"));
    EXPECT_EQ(form.Count(3)->text(), QStringLiteral("0.00元"));

    // A failed count says so instead of showing zeros as finished.
    exec(QStringLiteral("ALTER TABLE sck RENAME COLUMN opertime TO opertime_gone"));
    form.CmdBmTj()->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    EXPECT_NE(form.SString()->text(), QStringLiteral("统计完毕"));
    EXPECT_TRUE(form.Count(1)->text().isEmpty());
}

KORVEL_DB_TESTS(WorkloadTest);
