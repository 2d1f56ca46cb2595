#include "circulation/readers/holidays.h"
#include "support/dbtest.h"

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;

TEST(HolidayCheck, NameDatesAndOrder)
{
    struct Case { const char *name, *first, *last, *message; HolidayFocus focus; };
    const Case cases[] = {
        {"元旦", "2003-1-5", "2003-1-10", "", HolidayFocus::None},
        {"国庆", "2003-9-1", "2003-10-1", "", HolidayFocus::None},
        {"一天", "2003-5-1", "2003-05-01", "", HolidayFocus::None},
        {"  ", "2003-1-5", "2003-1-10", "无效假期名称，取消该操作。", HolidayFocus::Name},
        {"元旦", "", "2003-1-10", "请输入正确的日期格式(例如:2003-01-01)", HolidayFocus::First},
        {"元旦", "2003-1-5", "假期", "请输入正确的日期格式(例如:2003-01-01)", HolidayFocus::Last},
        {"元旦", "2003-2-30", "2003-3-1", "请输入正确的日期格式(例如:2003-01-01)", HolidayFocus::First},
        {"元旦", "03-1-5", "2003-1-10", "请输入完整的日期格式!(例如:2003-01-01)", HolidayFocus::First},
        {"元旦", "2003-1-5", "3-1-10", "请输入完整的日期格式!(例如:2003-01-01)", HolidayFocus::Last},
        {"国庆", "2003-10-1", "2003-9-30", "假期开始时间不能大于结束时间。", HolidayFocus::First},
    };
    for (const Case &c : cases) {
        const HolidayCheck r =
            checkHoliday(QString::fromUtf8(c.name), QString::fromUtf8(c.first), QString::fromUtf8(c.last));
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.first << " " << c.last;
        EXPECT_EQ(r.focus, c.focus) << c.first << " " << c.last;
    }
    const HolidayCheck ok = checkHoliday(QStringLiteral("元旦"), QStringLiteral("2003-1-5"), QStringLiteral("2003-1-10"));
    EXPECT_EQ(holidayCode(ok.first, ok.last), QStringLiteral("2003-01-05 2003-01-10"));
    EXPECT_EQ(holidayCode(ok.first, ok.last).size(), 21);
}

TEST(HolidayCheck, CodesAreReadByPosition)
{
    const auto days = holidayDays(QStringLiteral("2003-01-05 2003-01-10"));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->first, QDate(2003, 1, 5));
    EXPECT_EQ(days->second, QDate(2003, 1, 10));
    for (const char *bad : {"2003-1-5 2003-1-10", "2003-01-05", "2003-01-05-2003-01-10", "2003-02-30 2003-03-01", ""})
        EXPECT_FALSE(holidayDays(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(HolidayRow({QStringLiteral("元旦"), QStringLiteral("2003-01-05 2003-01-10")}).periodText(),
              QStringLiteral("2003-01-05  至  2003-01-10"));
}

class HolidaysTest : public DbTest {};

TEST_P(HolidaysTest, PeriodsAreStoredInTheFixedFormAndReadBackAsDatePairs)
{
    exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('tdfl2', 'x', 'other')"));
    Connection c = connect();
    HolidayStore store(c);
    ASSERT_TRUE(store.add(QStringLiteral("国庆"), QDate(2003, 10, 1), QDate(2003, 10, 7)).ok());
    ASSERT_TRUE(store.add(QStringLiteral("元旦"), QDate(2003, 1, 5), QDate(2003, 1, 10)).ok());
    // Same dates under another name, and a name with an apostrophe.
    ASSERT_TRUE(store.add(QStringLiteral("O'Day"), QDate(2003, 1, 5), QDate(2003, 1, 10)).ok());
    EXPECT_EQ(store.add(QStringLiteral("国庆"), QDate(2004, 10, 1), QDate(2004, 10, 7)).kind, HolidayChange::Duplicate);

    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'holiday' AND memo = '元旦'")).toString(),
              QStringLiteral("2003-01-05 2003-01-10"));
    const QList<HolidayRow> rows = store.list();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(2).name, QStringLiteral("国庆"));

    QString error;
    const auto periods = holidayPeriods(c, &error);
    ASSERT_TRUE(periods) << error.toStdString();
    ASSERT_EQ(periods->size(), 3);
    EXPECT_EQ(periods->at(0), qMakePair(QDate(2003, 1, 5), QDate(2003, 1, 10)));
    EXPECT_EQ(periods->at(2), qMakePair(QDate(2003, 10, 1), QDate(2003, 10, 7)));

    // Edit: the name may stay or change to a free one, never to a taken one.
    EXPECT_EQ(store.update(QStringLiteral("O'Day"), QStringLiteral("国庆"), QDate(2003, 2, 1), QDate(2003, 2, 2)).kind,
              HolidayChange::Duplicate);
    ASSERT_TRUE(store.update(QStringLiteral("O'Day"), QStringLiteral("O'Day"), QDate(2003, 2, 1), QDate(2003, 2, 2)).ok());
    ASSERT_TRUE(store.update(QStringLiteral("O'Day"), QStringLiteral("春节"), QDate(2003, 2, 1), QDate(2003, 2, 7)).ok());
    EXPECT_EQ(store.nameTaken(QStringLiteral("O'Day")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE memo = '春节'")).toString(),
              QStringLiteral("2003-02-01 2003-02-07"));
    ASSERT_TRUE(store.remove({QStringLiteral("春节")}));
    EXPECT_EQ(store.list().size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'tdfl2'")).toInt(), 1);

    // A code the due date cannot read is a failure, not a skipped row.
    exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('holiday', '2003-1-5 2003-1-9', '坏')"));
    EXPECT_FALSE(holidayPeriods(c, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("2003-1-5 2003-1-9"))) << error.toStdString();
}

KORVEL_DB_TESTS(HolidaysTest);
