#include "zclient/exportfile.h"
#include "common/marc/iso2709.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace korvel;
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

// The field lines (tag 010 and up) of a record in the toolkit's line form,
// "245 10 $a Title $b rest", as a reader finds them: our reader by the
// coding scheme the leader declares, and yaz-marcdump from `charset`.
QStringList ourFieldLines(const marc::Record &r)
{
    QStringList lines;
    for (const marc::Field &f : r.fields) {
        if (f.isControl())
            continue;
        QString line = QString::fromLatin1(f.tag) + u' ' + r.text(f.indicators);
        for (const marc::Subfield &s : f.subfields)
            line += QStringLiteral(" $") + QChar::fromLatin1(s.code) + u' ' + r.text(s.value);
        lines << line;
    }
    return lines;
}

QStringList yazFieldLines(const QByteArray &file, const char *charset)
{
    QTemporaryFile f;
    EXPECT_TRUE(f.open());
    f.write(file);
    f.close();
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump")),
            {QStringLiteral("-f"), QString::fromLatin1(charset), QStringLiteral("-t"), QStringLiteral("UTF-8"),
             QStringLiteral("-o"), QStringLiteral("line"), f.fileName()});
    EXPECT_TRUE(p.waitForFinished(30000)) << "yaz-marcdump (package yaz) is not installed";
    QStringList lines;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.size() >= 4 && line[3] == u' ' && line.left(3).toInt() >= 10)
            lines << line.normalized(QString::NormalizationForm_C);
    return lines;
}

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
    // Record 2 is empty and record 3 cannot be converted: neither is written,
    // and both are counted as skipped.
    const QStringList rendered{kRendered, QString(), QStringLiteral("no record"), kRendered};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    int skipped = 0;
    EXPECT_EQ(writeExportRecords(out, rendered, {1, 2, 3, 4, 1}, &error, &skipped), 3);
    EXPECT_EQ(skipped, 2);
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

// An exported record reads back with the text it was exported with, in our
// reader and in yaz-marcdump: a MARC 21 record is MARC-8 (coding scheme
// blank) unless MARC-8 lacks one of its letters, then UTF-8 ("a"); a CNMARC
// record is GBK unless GBK lacks one of its letters or its 100 $a says "50",
// then UTF-8 declared in 100 $a; the entry map of MARC 21 is "4500".
TEST(ClientExportRange, ExportedRecordsReadBackTheirLetters)
{
    const QString sets = QStringLiteral("20240101d2024    em y0chiy");
    const QString utf8Only = QStringLiteral("100    $a ") + QString(26, u' ') + QStringLiteral("50") + QString(8, u' ');
    const struct {
        const char *what;
        QStringList fields; // first of each tag, ascending; values without blanks around
        char coding;        // leader position 09
        const char *charset;
        QByteArray bytes;   // found in the file
        QStringList written; // the fields read back, when not `fields`
    } cases[] = {
        {"MARC 21, accented letters",
         {QStringLiteral("100 1  $a Dvořák, Antonín."),
          QStringLiteral("245 10 $a KV Bohême et Zoölogy : $b études ©1890."),
          QStringLiteral("260    $a Praha : $b Česká akademie,")},
         ' ', "MARC-8", QByteArray("Boh\xE3" "eme"), {}},
        {"MARC 21, CJK, Greek and sharp s of MARC-8's sets",
         {QStringLiteral("245 00 $a 中国 Ελληνικη Straße")}, ' ', "MARC-8", QByteArray("\x1B$1"), {}},
        {"MARC 21, letters MARC-8 lacks",
         {QStringLiteral("100 1  $a 朱镕基"), QStringLiteral("245 10 $a 讲话实录 — 第一卷 ☺")}, 'a', "UTF-8",
         QStringLiteral("朱镕基").toUtf8(), {}},
        {"CNMARC",
         {QStringLiteral("010    $a 7-5053-1234-0"), QStringLiteral("200 1  $a 中文题名 $f 张三")}, ' ', "GBK",
         QByteArray::fromHex("d6d0cec4cce2c3fb"), {}},
        {"CNMARC, letters GBK lacks: a 100 declares UTF-8",
         {QStringLiteral("010    $a 7-5053-1234-0"), QStringLiteral("200 1  $a 数据结构 Straße ς $f ſ K")}, ' ',
         "UTF-8", QStringLiteral("Straße ς").toUtf8(),
         {QStringLiteral("010    $a 7-5053-1234-0"), utf8Only,
          QStringLiteral("200 1  $a 数据结构 Straße ς $f ſ K")}},
        {"CNMARC, letters GBK lacks: its 100 says 50 instead of 0120",
         {QStringLiteral("100    $a ") + sets + QStringLiteral("0120    ea"), QStringLiteral("200 1  $a İzmir")},
         ' ', "UTF-8", QStringLiteral("İzmir").toUtf8(),
         {QStringLiteral("100    $a ") + sets + QStringLiteral("50      ea"), QStringLiteral("200 1  $a İzmir")}},
        {"CNMARC whose 100 says 50 stays UTF-8",
         {QStringLiteral("100    $a ") + sets + QStringLiteral("50      ea"), QStringLiteral("200 1  $a 数据结构")},
         ' ', "UTF-8", QStringLiteral("数据结构").toUtf8(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString rendered = QStringLiteral("00000nam  2200000 a 4500\n001 x1\n") + c.fields.join(u'\n') + u'\n';
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_EQ(writeExportRecords(out, {rendered}, {1}, &error), 1) << error.toStdString();
        const QByteArray file = out.data();
        EXPECT_TRUE(file.contains(c.bytes));
        EXPECT_FALSE(file.contains('?'));
        const auto record = marc::readRecord(QByteArrayView(file).chopped(2), &error);
        ASSERT_TRUE(record) << error.toStdString();
        EXPECT_EQ(record->leader[9], c.coding);
        EXPECT_EQ(record->leader.mid(20, 4), record->format() == marc::Format::Marc21 ? "4500" : "450 ");
        const std::string expected = (c.written.isEmpty() ? c.fields : c.written).join(u'\n').toStdString();
        EXPECT_EQ(ourFieldLines(*record).join(u'\n').toStdString(), expected);
        EXPECT_EQ(yazFieldLines(file, c.charset).join(u'\n').toStdString(), expected);
    }
}
