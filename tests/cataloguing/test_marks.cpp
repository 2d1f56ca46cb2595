#include "cataloguing/workstation/distinguishingmark.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(DistinguishingMark, StoredMarksSplitIntoPunctuationAndText)
{
    struct Case {
        QVariant stored;
        int currentIndex;
        int index;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("－2"), 0, 1, QStringLiteral("2")},  // full-width dash
        {QStringLiteral(":2"), 3, 0, QStringLiteral("2")},
        {QStringLiteral("：上"), 1, 0, QStringLiteral("上")},
        {QStringLiteral("／1"), 0, 2, QStringLiteral("1")},
        {QStringLiteral(".b"), 0, 3, QStringLiteral("b")},
        {QStringLiteral("．"), 0, 3, QString()},
        {QVariant(), 2, 0, QString()},                        // Null: ":" and no text
        {QStringLiteral(""), 3, 0, QString()},
        {QStringLiteral("2a"), 2, 2, QStringLiteral("2a")},   // no punctuation: shown whole
        {QStringLiteral("2"), 1, 1, QStringLiteral("2")},
    };
    for (const Case &c : cases) {
        DistinguishingMark m;
        m.load(c.stored, c.currentIndex);
        EXPECT_EQ(m.shownIndex(), c.index) << c.stored.toString().toStdString();
        EXPECT_EQ(m.shownText(), c.text) << c.stored.toString().toStdString();
    }
}

TEST(DistinguishingMark, WritesComposedMarksAndKeepsAnUnsplitMarkUntilEdited)
{
    DistinguishingMark m;
    m.load(QStringLiteral("2a"), 1);
    EXPECT_EQ(m.value(1, QStringLiteral("2a")), QStringLiteral("2a")); // kept as stored
    EXPECT_EQ(m.value(2, QStringLiteral("2a")), QStringLiteral("/2a")); // punctuation chosen
    EXPECT_EQ(m.value(1, QStringLiteral("2b")), QStringLiteral("-2b")); // text edited
    EXPECT_EQ(m.value(1, QString()), QString());

    m.load(QStringLiteral("－2"), 0);
    EXPECT_EQ(m.value(m.shownIndex(), m.shownText()), QStringLiteral("-2")); // normalised on write
    EXPECT_EQ(m.value(0, QStringLiteral("  ")), QString());                    // blank text: no mark

    DistinguishingMark fresh;
    EXPECT_EQ(fresh.value(0, QStringLiteral("2")), QStringLiteral(":2"));
    EXPECT_EQ(DistinguishingMark::punctuationList(), (QStringList{":", "-", "/", "."}));
}
