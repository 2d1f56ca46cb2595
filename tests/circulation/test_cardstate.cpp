#include "circulation/readers/cardstate.h"

#include <gtest/gtest.h>

using namespace korvel::circulation;

TEST(CardState, SwitchesOnlyBetweenValidAndExpiredByDate)
{
    const QDate today(2026, 1, 10);
    struct Case {
        QString state;
        QDate term;
        QString expected;
    };
    const Case cases[] = {
        {cardValid(), today.addDays(-1), cardExpired()},
        {cardValid(), today, cardValid()}, // the last valid day
        {cardValid(), today.addYears(1), cardValid()},
        {cardExpired(), today, cardValid()},
        {cardExpired(), today.addYears(1), cardValid()},
        {cardExpired(), today.addDays(-1), cardExpired()},
        {cardLost(), today.addDays(-1), cardLost()},
        {cardWithdrawn(), today.addYears(1), cardWithdrawn()},
        {cardValid(), QDate(), cardValid()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cardStateOn(c.state, c.term, today), c.expected)
            << c.state.toStdString() << " " << c.term.toString(Qt::ISODate).toStdString();
}
