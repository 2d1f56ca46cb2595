#include "zclient/exportfile.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace korvel::zclient;

namespace {

QList<int> span(int from, int to)
{
    QList<int> out;
    for (int k = from; k <= to; ++k)
        out << k;
    return out;
}

struct RangeCase {
    const char *text;
    int last;
    QList<int> records;
};

const QString kRendered = QStringLiteral("00000nam0 2200000   450 \n"
                                         "001 1\n"
                                         "010    $a 7-5053-1234-0\n"
                                         "200 1  $a 中文题名 $f 张三\n");

} // namespace

TEST(ClientExportRange, ChoosesTheRecordsOfEachRangeText)
{
    const RangeCase cases[] = {
        {"", 300, span(1, 300)},
        {"1-200,250-500", 300, span(1, 200) + span(250, 300)},
        {"1-3,2-4", 300, {1, 2, 3, 2, 3, 4}},
        {"5-3", 300, {5}},
        {"3,5", 300, {}},
        {"1-2,7,4-5", 300, {1, 2}},
        {"0-5", 300, {}},
        {"abc-5", 300, {}},
        {"301-302", 300, {}},
        {" 2 - 3x", 300, {2, 3}},
        {"7", 5, {5}},
        {"0", 5, {}},
        {"2.6", 5, {3}},
        // Wider than 16 bits, and wider than 64: the last record, no overflow.
        {"40000", 5, {5}},
        {"99999999999999999999999", 5, {5}},
        {"1-99999999999999999999999", 3, {1, 2, 3}},
    };
    for (const RangeCase &c : cases) {
        const ExportRange r = exportRange(QString::fromUtf8(c.text), c.last);
        EXPECT_FALSE(r.refused) << c.text;
        EXPECT_EQ(r.records, c.records) << c.text;
    }
    EXPECT_TRUE(exportRange(QStringLiteral("abc"), 300).refused);
    EXPECT_TRUE(exportRange(QStringLiteral("abc"), 300).records.isEmpty());
}

TEST(ClientExportRange, WritesConvertedRecordsAndSkipsEmptyOrRefusedOnes)
{
    // Record 2 is empty and record 3 cannot be converted: neither is counted.
    const QStringList rendered{kRendered, QString(), QStringLiteral("no record"), kRendered};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_EQ(writeExportRecords(out, rendered, {1, 2, 3, 4, 1}, &error), 3);
    EXPECT_TRUE(error.isEmpty());
    const QByteArray bytes = out.data();
    EXPECT_EQ(bytes.count("\x1d\r\n"), 3);
    EXPECT_TRUE(bytes.endsWith("\x1d\r\n"));
    // GBK, so the lengths count GBK bytes.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("d6d0cec4cce2c3fb"))); // 中文题名
    const qsizetype first = bytes.indexOf("\r\n");
    EXPECT_EQ(bytes.left(5).toInt(), first);

    QBuffer closed;
    EXPECT_EQ(writeExportRecords(closed, rendered, {1}, &error), 0);
    EXPECT_FALSE(error.isEmpty());
}
