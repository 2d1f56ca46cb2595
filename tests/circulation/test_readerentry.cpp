#include "circulation/readers/cardstate.h"
#include "circulation/readers/readerentry.h"

#include <gtest/gtest.h>
#include <functional>

using namespace korvel;
using namespace korvel::circulation;

TEST(ReaderEntry, DatesAreReadYearMonthDay)
{
    struct Case {
        const char *text;
        QDate date;
        bool fullYear;
    };
    const Case cases[] = {
        {"2003-01-01", QDate(2003, 1, 1), true},
        {"2003-1-1", QDate(2003, 1, 1), true},
        {"2026/3/5", QDate(2026, 3, 5), true},
        {"03-01-01", QDate(3, 1, 1), false}, // read, but the year is short
        {"2008-2-29", QDate(2008, 2, 29), true},
        {"2009-2-29", QDate(), false}, // no such day
        {"2003-13-01", QDate(), false},
        {"20030101", QDate(), false},
        {"2003-01-01 10:00", QDate(), false},
        {"", QDate(), false},
        {"abc", QDate(), false},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const std::optional<QDate> d = readerDate(text);
        EXPECT_EQ(d.value_or(QDate()), c.date) << c.text;
        if (d)
            EXPECT_EQ(hasFullYear(text), c.fullYear) << c.text;
    }
}

TEST(ReaderEntry, NumberBoxesAreParsedStrictly)
{
    EXPECT_EQ(readerCount(QStringLiteral("5")), 5);
    EXPECT_EQ(readerCount(QStringLiteral(" 30 ")), 30);
    EXPECT_EQ(readerCount(QStringLiteral("-1")), -1);
    EXPECT_EQ(readerCount(QStringLiteral("2147483647")), 2147483647);
    for (const char *bad : {"", " ", "5abc", "1,000", "1e3", "2.5", "2147483648", "０", "+"})
        EXPECT_FALSE(readerCount(QString::fromUtf8(bad)).has_value()) << bad;

    EXPECT_EQ(readerAmount(QStringLiteral("0.1")), Money::fromFen(10));
    EXPECT_EQ(readerAmount(QStringLiteral(" 2 ")), Money::fromFen(200));
    for (const char *bad : {"", "1,000", "0.001", "5abc", "1e3"})
        EXPECT_FALSE(readerAmount(QString::fromUtf8(bad)).has_value()) << bad;

    EXPECT_EQ(plainAmount(Money::fromFen(10)), QStringLiteral("0.1"));
    EXPECT_EQ(plainAmount(Money::fromFen(200)), QStringLiteral("2"));
    EXPECT_EQ(plainAmount(Money::fromFen(-25)), QStringLiteral("-0.25"));
    EXPECT_EQ(plainAmount(Money()), QStringLiteral("0"));
}

TEST(ReaderEntry, TermsAreDateArithmetic)
{
    // A new card runs one year; a card issued on 29 February to 28 February.
    EXPECT_EQ(defaultTermText(QDate(2008, 3, 5)), QStringLiteral("2009-3-5"));
    EXPECT_EQ(defaultTerm(QDate(2008, 2, 29)), QDate(2009, 2, 28));
    EXPECT_TRUE(readerDate(defaultTermText(QDate(2008, 2, 29))).has_value());

    const QDate base(2026, 3, 15);
    struct Case {
        const char *text;
        QDate term; // invalid: the box stays as it is
    };
    const Case cases[] = {
        {"3", QDate(2029, 3, 15)},   {"1", QDate(2027, 3, 15)},   {"5", QDate(2031, 3, 15)},
        {"2.5", QDate(2028, 3, 15)}, {"3.5", QDate(2030, 3, 15)}, {"0.5", base},
        {"0", QDate()},              {"6", QDate()},              {"-1", QDate()},
        {"abc", QDate()},            {"2027-01-01", QDate()},     {"", QDate()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(termFromYears(QString::fromUtf8(c.text), base).value_or(QDate()), c.term) << c.text;
    EXPECT_EQ(termFromYears(QStringLiteral("1"), QDate(2024, 2, 29)), QDate(2025, 2, 28));
}

namespace {

ReaderEntryTexts complete()
{
    ReaderEntryTexts t;
    t.card = QStringLiteral("R001");
    t.name = QStringLiteral("张三");
    t.quota = QStringLiteral("5");
    t.type = QStringLiteral("学生");
    t.unit = QStringLiteral("一班");
    t.issued = QStringLiteral("2026-01-01");
    t.term = QStringLiteral("2027-01-01");
    t.state = cardValid();
    t.rules = QStringList{QStringLiteral("30"), QStringLiteral("0.1"), QStringLiteral("2"), QStringLiteral("3"),
                          QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("7"), QStringLiteral("2"),
                          QStringLiteral("0"), QStringLiteral("0")};
    return t;
}

} // namespace

TEST(ReaderEntry, CheckStopsAtTheFirstFailingStep)
{
    const QDate today(2026, 1, 10);
    struct Case {
        std::function<void(ReaderEntryTexts &)> change;
        int step;
        QString message;
        EntryFocus focus;
    };
    const Case cases[] = {
        {[](ReaderEntryTexts &t) { t = ReaderEntryTexts(); }, 1, readermsg::noCard(), EntryFocus::Card},
        {[](ReaderEntryTexts &t) { t.card = QStringLiteral("  "); }, 1, readermsg::noCard(), EntryFocus::Card},
        {[](ReaderEntryTexts &t) { t.name.clear(); t.type.clear(); }, 2, readermsg::noName(), EntryFocus::Name},
        {[](ReaderEntryTexts &t) { t.type.clear(); }, 4, readermsg::noType(), EntryFocus::Stay},
        {[](ReaderEntryTexts &t) { t.unit.clear(); }, 5, readermsg::noUnit(), EntryFocus::Unit},
        {[](ReaderEntryTexts &t) { t.unit.clear(); t.unitListEmpty = true; }, 5, readermsg::noUnits(),
         EntryFocus::Unit},
        {[](ReaderEntryTexts &t) { t.issued.clear(); }, 6, readermsg::badIssued(), EntryFocus::Issued},
        {[](ReaderEntryTexts &t) { t.issued = QStringLiteral("03-01-01"); }, 7, readermsg::shortYear(),
         EntryFocus::Issued},
        {[](ReaderEntryTexts &t) { t.term = QStringLiteral("2009-2-29"); }, 8, readermsg::badTerm(),
         EntryFocus::Term},
        {[](ReaderEntryTexts &t) { t.term = QStringLiteral("27-1-1"); }, 9, readermsg::shortYear(), EntryFocus::Term},
        {[](ReaderEntryTexts &t) { t.rules[1].clear(); }, 11, readermsg::badRule(), EntryFocus::Rule},
        {[](ReaderEntryTexts &t) { t.rules[0] = QStringLiteral("5abc"); }, 11, readermsg::badRule(), EntryFocus::Rule},
        {[](ReaderEntryTexts &t) { t.rules[9] = QStringLiteral("1,000"); }, 11, readermsg::badRule(),
         EntryFocus::Rule},
        // A term before the issue date, and dates without leading zeros, pass.
        {[](ReaderEntryTexts &t) { t.issued = QStringLiteral("2003-1-1"); t.term = QStringLiteral("2002-1-1"); },
         0, QString(), EntryFocus::Stay},
    };
    for (const Case &c : cases) {
        ReaderEntryTexts t = complete();
        c.change(t);
        const EntryCheck check = checkReaderEntry(t, today);
        EXPECT_EQ(check.step, c.step) << c.message.toStdString();
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus) << c.message.toStdString();
    }

    ReaderEntryTexts t = complete();
    t.rules[3] = QStringLiteral("x");
    EXPECT_EQ(checkReaderEntry(t, today).rule, 3);
    // The messages without a title of their own and with the exclamation icon.
    t = ReaderEntryTexts();
    const EntryCheck noCard = checkReaderEntry(t, today);
    EXPECT_TRUE(noCard.title.isEmpty());
    EXPECT_TRUE(noCard.exclamation);
    t = complete();
    t.type.clear();
    EXPECT_EQ(checkReaderEntry(t, today).title, QStringLiteral("操作提示"));
    // An empty quota becomes 0 and is left to the save's own test.
    t = complete();
    t.quota.clear();
    EXPECT_TRUE(checkReaderEntry(t, today).passed());
    EXPECT_EQ(t.quota, QStringLiteral("0"));
}

TEST(ReaderEntry, StateFollowsTheTermByDate)
{
    const QDate today(2026, 1, 10);
    struct Case {
        QString state;
        const char *term;
        QString expected;
    };
    const Case cases[] = {
        {cardValid(), "2026-01-09", cardExpired()},
        {cardValid(), "2026-01-10", cardValid()},
        {cardExpired(), "2026-01-10", cardValid()},
        {cardValid(), "2026-1-5", cardExpired()}, // a date, not a text that sorts after 2026-01-10
        {cardValid(), "2026-1-11", cardValid()},
        {cardLost(), "2020-01-01", cardLost()},
        {cardWithdrawn(), "2020-01-01", cardWithdrawn()},
    };
    for (const Case &c : cases) {
        ReaderEntryTexts t = complete();
        t.state = c.state;
        t.term = QString::fromUtf8(c.term);
        checkReaderEntry(t, today);
        EXPECT_EQ(t.state, c.expected) << c.term;
    }
    // Corrected although a later step refuses.
    ReaderEntryTexts t = complete();
    t.term = QStringLiteral("2026-01-09");
    t.rules[0].clear();
    EXPECT_EQ(checkReaderEntry(t, today).step, 11);
    EXPECT_EQ(t.state, cardExpired());
}
