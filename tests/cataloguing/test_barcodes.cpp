#include "cataloguing/workstation/barcodenumbering.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(BarcodeNumbering, NumbersFollowingCopiesOrRefusesWithTheReason)
{
    struct Case {
        const char *first;
        int following;
        QStringList expected;
        QString failure;
    };
    const Case cases[] = {
        {"A00099", 3, {"A00100", "A00101", "A00102"}, {}},
        {"0998", 3, {"0999", "1000", "1001"}, {}},             // zeros keep the width of four
        {"TS-0009", 3, {"TS-0010", "TS-0011", "TS-0012"}, {}}, // the hyphen is prefix
        {"图书7", 1, {"图书8"}, {}},
        {"TS2005-01", 3, {}, BarcodeNumbering::kSerialNotNumeric},
        {"ABC", 3, {}, BarcodeNumbering::kSerialNotNumeric},
        {"A12.5", 1, {}, BarcodeNumbering::kSerialNotNumeric},
        {"A12 3", 1, {}, BarcodeNumbering::kSerialNotNumeric},
        {"", 3, {}, {}},                                     // nothing to number
        {"A99", 1, {}, BarcodeNumbering::kSerialTooNarrow},   // 100 needs three digits
        {"A98", 2, {}, BarcodeNumbering::kSerialTooNarrow},   // refused whole, nothing half-done
        {"2147483646", 1, {"2147483647"}, {}},
        {"2147483646", 2, {}, BarcodeNumbering::kSerialTooLarge},
        {"B99999999999", 1, {}, BarcodeNumbering::kSerialTooLarge},
    };
    for (const Case &c : cases) {
        QStringList out{QStringLiteral("stale")};
        const QString failure = BarcodeNumbering::number(QString::fromUtf8(c.first), c.following, &out);
        EXPECT_EQ(failure, c.failure) << c.first;
        EXPECT_EQ(out, c.expected) << c.first;
    }
    EXPECT_EQ(BarcodeNumbering::kSerialNotNumeric, QStringLiteral("输入的条形码流水号部分含有字符！"));
}
