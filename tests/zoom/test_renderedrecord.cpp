// Rendered records (the toolkit's line display) read by subfield key and
// turned into ISO 2709 record strings, and ISO 2709 strings read by key.
#include "cataloguing/copycat/zoom/renderedrecord.h"
#include "common/folders.h"
#include "common/marc/iso2709.h"
#include "common/marc/marctext.h"
#include "recordingreporter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::zoom;
using korvel::test::RecordingReporter;

namespace {

const QDateTime kClock(QDate(2006, 5, 17), QTime(9, 30, 0));
const QString kRefusal = QStringLiteral("本条marc数据存在错误，无法处理！\r\n是否查看该条数据？（不查看选择‘否’继续）");

// What yaz-marcdump makes of the record's GBK bytes (line format, UTF-8).
QString marcdump(const QString &record)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("r.iso")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(marc::toGbk(record));
    f.close();
    QProcess p;
    p.start(QStringLiteral("yaz-marcdump"), {QStringLiteral("-f"), QStringLiteral("gbk"),
                                             QStringLiteral("-t"), QStringLiteral("utf-8"), f.fileName()});
    EXPECT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(RenderedToIso2709, WorkedExampleGivesItsLeaderAndDirectory)
{
    RecordingReporter reporter;
    const QString r = RenderedToIso2709(QStringLiteral("200 1  $a AB\n101 0  $a chi\n"), kClock);
    EXPECT_EQ(r, QStringLiteral("00100nam0 22000611  450 "
                                "001002300000101000800023200000700031\x1E"
                                "01QvSoft20060517093000\x1E"
                                "0 \x1F" "achi\x1E"
                                "1 \x1F" "aAB\x1E\x1D"));
    EXPECT_TRUE(reporter.asked.isEmpty() && reporter.told.isEmpty());
    const QString dump = marcdump(r);
    EXPECT_TRUE(dump.startsWith(QStringLiteral("00100nam0 22000611  450 \n001 01QvSoft20060517093000\n")))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("200 1  $a AB"))) << dump.toStdString();
}

TEST(RenderedToIso2709, ConvertsTheFirstLineOfEachTagAndCountsGbkBytes)
{
    RecordingReporter reporter;
    const QString rendered = QStringLiteral("001 ignored\n"
                                            "606 0  $a 文学 $x 研究\n"
                                            "200 1  $a 中文题名 $f  张三著 \n"
                                            "606 0  $a second\n"
                                            "606 0  $a third\n"
                                            "010    $a 7-101$d CNY20\n"
                                            "999    $a never read");
    const QString r = RenderedToIso2709(rendered, kClock);
    ASSERT_FALSE(r.isEmpty());
    const auto rec = marc::readRecord(marc::toGbk(r));
    ASSERT_TRUE(rec);
    QStringList tags;
    for (const auto &f : rec->fields)
        tags << QString::fromLatin1(f.tag);
    EXPECT_EQ(tags, (QStringList{"001", "010", "200", "606"}));
    EXPECT_EQ(rec->fields[0].data, QByteArray("01QvSoft20060517093000"));
    // 200: "1 " + 0x1F a 中文题名 (8 bytes) + 0x1F f 张三著 (6) + 0x1E = 21 bytes.
    EXPECT_EQ(marc::toGbk(r).mid(24 + 24, 12), QByteArray("200002100040"));
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("200f")), QStringLiteral("张三著"));
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("606a")), QStringLiteral("文学"));
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("010d")), QStringLiteral("CNY20"));
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("999a")), QString());
    // Within one second the control number is the same.
    EXPECT_EQ(RenderedToIso2709(rendered, kClock), r);
}

TEST(RenderedToIso2709, LeaderLineAtTheTopIsKeptOutOfTheFields)
{
    RecordingReporter reporter;
    // A record of 1,000 bytes and more: its leader line begins "010"; the
    // toolkit ends the record with a blank line.
    const QString rendered = QStringLiteral("01022cam2 22000971  450 \n"
                                            "001 KT000004\n"
                                            "200 1  $a 图书馆学概论\n\n");
    const QString r = RenderedToIso2709(rendered, kClock);
    ASSERT_FALSE(r.isEmpty()) << reporter.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(reporter.asked.isEmpty());
    const QByteArray bytes = marc::toGbk(r);
    EXPECT_EQ(bytes.mid(5, 4), QByteArray("cam2"));   // the record's own status and levels
    EXPECT_EQ(bytes.mid(17, 3), QByteArray("1  "));
    EXPECT_EQ(bytes.mid(0, 5).toInt(), bytes.size());
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("200a")), QStringLiteral("图书馆学概论"));
}

TEST(RenderedToIso2709, RefusesTextThatIsNoRenderedRecord)
{
    const QString cases[] = {
        QStringLiteral("200 1  $a AB\n"),                        // two pieces
        QStringLiteral("200 1  $a AB\n\n101 0  $a chi\n"),       // an empty piece
        QStringLiteral("012 label without subfields\n200 1  $a AB\n"),
        QStringLiteral("abc\n200 1  $a AB\n"),
    };
    for (const QString &rendered : cases) {
        for (bool view : {false, true}) {
            RecordingReporter reporter;
            reporter.answer = view;
            EXPECT_EQ(RenderedToIso2709(rendered, kClock), QString()) << rendered.toStdString();
            EXPECT_EQ(reporter.asked, QStringList{kRefusal});
            EXPECT_EQ(reporter.titles, QStringList{QStringLiteral("操作提示")});
            EXPECT_EQ(reporter.shown, view ? QStringList{rendered} : QStringList());
        }
    }
    // The piece after the last line feed is neither checked nor converted.
    RecordingReporter reporter;
    const QString r = RenderedToIso2709(QStringLiteral("200 1  $a AB\n101 0  $a chi\nxyz"), kClock);
    EXPECT_EQ(r.size(), 100);
    EXPECT_TRUE(reporter.asked.isEmpty());
}

TEST(RenderedToIso2709, FailedConversionsReportAnUnexpectedError)
{
    const QString longValue(5000, QChar(0x4E2D)); // 中 x 5000 = 10000 GBK bytes
    QString bigRecord;
    for (int tag = 300; tag < 322; ++tag)
        bigRecord += QStringLiteral("%1    $a %2\n").arg(tag).arg(QString(2400, QChar(0x4E2D)));
    const QString cases[] = {
        QStringLiteral("200 1  $a AB $\n101 0  $a chi\n"),     // "$" at the end
        QStringLiteral("200 1  $$a AB\n101 0  $a chi\n"),      // "$$"
        QStringLiteral("200 1  $a ") + longValue + QStringLiteral("\n101 0  $a chi\n"),
        bigRecord + QStringLiteral("101 0  $a chi\n"),        // over 99999 bytes
    };
    for (const QString &rendered : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(RenderedToIso2709(rendered, kClock), QString());
        ASSERT_EQ(reporter.told.size(), 1);
        EXPECT_TRUE(reporter.told[0].startsWith(QStringLiteral("出现意外错误！详细信息如下：\n")));
        EXPECT_GT(reporter.told[0].size(), 16);
        EXPECT_TRUE(reporter.asked.isEmpty());
    }
}

// A record file takes every field line as it came, in its order: control
// fields, repeated tags, and each value exactly as the toolkit rendered it
// (an LCCN's blanks, a price's "$"); only 001 is the generated one.
TEST(RenderedToIso2709File, KeepsEveryFieldAsItCame)
{
    RecordingReporter reporter;
    const QString rendered = QStringLiteral("00942cam  22002531a 4500\n"
                                            "001    73209622 //r823\n"
                                            "003 DLC\n"
                                            "005 19820325000000.0\n"
                                            "008 780306m19009999ohu           00000 grc  \n"
                                            "010    $a    73209622 //r823\n"
                                            "020    $a 0879832355 (pbk.) : $c $4.95\n"
                                            "245 04 $a The Computer Bible / $c J. Arthur Baird.\n"
                                            "650  0 $a Bible $x Concordances.\n"
                                            "650  0 $a Bible $x Data processing.\n"
                                            "100 1  $a Baird, J. Arthur\n"
                                            "700 10 $a Freedman, David Noel.\n"
                                            "700 10 $a  Two  blanks \n"
                                            "710 20 $a $b Empty a\n"
                                            "\n");
    const QByteArray file = RenderedToIso2709File(rendered, kClock);
    ASSERT_FALSE(file.isEmpty()) << reporter.told.join(u'|').toStdString();
    QString error;
    const auto record = marc::readRecord(file, &error);
    ASSERT_TRUE(record) << error.toStdString();
    QStringList lines;
    for (const marc::Field &f : record->fields) {
        QString line = QString::fromLatin1(f.tag) + u'|';
        if (f.isControl())
            line += record->text(f.data);
        else
            line += QString::fromLatin1(f.indicators);
        for (const marc::Subfield &sf : f.subfields)
            line += u'$' + QChar::fromLatin1(sf.code) + record->text(sf.value);
        lines << line;
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("001|01QvSoft20060517093000"), QStringLiteral("003|DLC"),
                                  QStringLiteral("005|19820325000000.0"),
                                  QStringLiteral("008|780306m19009999ohu           00000 grc  "),
                                  QStringLiteral("010|  $a   73209622 //r823"),
                                  QStringLiteral("020|  $a0879832355 (pbk.) :$c$4.95"),
                                  QStringLiteral("245|04$aThe Computer Bible /$cJ. Arthur Baird."),
                                  QStringLiteral("650| 0$aBible$xConcordances."),
                                  QStringLiteral("650| 0$aBible$xData processing."),
                                  QStringLiteral("100|1 $aBaird, J. Arthur"),
                                  QStringLiteral("700|10$aFreedman, David Noel."),
                                  QStringLiteral("700|10$a Two  blanks "), QStringLiteral("710|20$a$bEmpty a")}));
    EXPECT_EQ(QByteArrayView(file).sliced(5, 4), QByteArrayView("cam "));
    EXPECT_TRUE(reporter.asked.isEmpty() && reporter.told.isEmpty());

    // The record string that 套录 reads keeps the first line of each tag.
    const auto inMemory = marc::readRecord(marc::toGbk(RenderedToIso2709(rendered, kClock)));
    ASSERT_TRUE(inMemory);
    QStringList tags;
    for (const marc::Field &f : inMemory->fields)
        tags << QString::fromLatin1(f.tag);
    EXPECT_EQ(tags, (QStringList{"001", "010", "020", "100", "245", "650", "700", "710"}));
}

TEST(GetRenderedSubfield, ReadsTheFirstLineOfTheTag)
{
    RecordingReporter reporter;
    const QString rendered = QStringLiteral("200 1  $a 中文题名 $f  张三著  \n"
                                            "606 0  $x 无a\n"
                                            "606 0  $a 有a\n"
                                            "010    $a 7-101$b x$y$z\n");
    struct Case {
        const char *key;
        QString expected;
    } cases[] = {
        {"200f", QStringLiteral("张三著")},
        {"200a", QStringLiteral("中文题名")},
        {"200e", QString()},
        {"606a", QString()},          // only the first 606 line is read
        {"010a", QStringLiteral("7-101")},
        {"010y", QString()},          // "$" inside starts a new subfield
        {"700a", QString()},
        {"", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetRenderedSubfield(rendered, QString::fromLatin1(c.key)), c.expected) << c.key;
    EXPECT_TRUE(reporter.asked.isEmpty());

    // The toolkit's leader line is no field, though records of 1,000-1,099
    // and 20,000-20,099 bytes make it start with "010" and "200".
    for (const char *leader : {"01033cam  2200253 i 4500", "20045nam0 2200301   450 "}) {
        const QString text = QString::fromLatin1(leader) + QStringLiteral("\n") + rendered;
        EXPECT_EQ(GetRenderedSubfield(text, QStringLiteral("010a")), QStringLiteral("7-101")) << leader;
        EXPECT_EQ(GetRenderedSubfield(text, QStringLiteral("200a")), QStringLiteral("中文题名")) << leader;
    }

    reporter.answer = true;
    EXPECT_EQ(GetRenderedSubfield(QStringLiteral("200 1  $a AB\n"), QStringLiteral("200a")), QString());
    EXPECT_EQ(reporter.asked, QStringList{kRefusal});
    EXPECT_EQ(reporter.shown, QStringList{QStringLiteral("200 1  $a AB\n")});
}

TEST(GetMarcSubfield, ReadsEveryFieldOfTheTagInDirectoryOrder)
{
    RecordingReporter reporter;
    marc::Record rec;
    rec.leader = "00000nam0 22000001  450 ";
    rec.addControlField("001", "X1");
    rec.addField("010", {{'a', marc::toGbk(QStringLiteral("7-101"))}});
    rec.addField("010", {{'a', "7-102"}, {'d', marc::toGbk(QStringLiteral(" CNY25.00 "))}});
    rec.addField("200", {{'a', marc::toGbk(QStringLiteral("中文"))}, {'f', "x"}}, "1 ");
    const QString r = marc::fromGbk(marc::writeRecord(rec));
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("010d")), QStringLiteral(" CNY25.00 "));
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("010a")), QStringLiteral("7-101"));
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("200f")), QStringLiteral("x"));
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("001a")), QString());
    EXPECT_EQ(GetMarcSubfield(r, QStringLiteral("700a")), QString());
    EXPECT_TRUE(reporter.asked.isEmpty());
}

// The record string reads back in the set it is held in, whatever its
// format declares: GBK, or UTF-8 where the record declares it (a MARC 21
// record that says MARC-8 is held in GBK).
TEST(GetMarcSubfield, ReadsTheRecordStringInTheSetItIsHeldIn)
{
    RecordingReporter reporter;
    const QString marc21 = QStringLiteral("008 240101s2024    fr            000 0 fre d\n");
    const struct {
        const char *what;
        QString rendered;
        const char *key;
        QString value;
    } cases[] = {
        {"CNMARC in GBK", QStringLiteral("010    $a 7-302\n200 1  $a 数据结构\n"), "200a", QStringLiteral("数据结构")},
        {"CNMARC with a letter GBK lacks", QStringLiteral("010    $a 7-302\n200 1  $a Straße\n"), "200a", QStringLiteral("Straße")},
        {"MARC 21 that says MARC-8", QStringLiteral("00000nam  2200000 a 4500\n") + marc21
                                         + QStringLiteral("245 10 $a Bohême\n"),
         "245a", QStringLiteral("Bohême")},
        {"MARC 21 that says UTF-8", QStringLiteral("00000nam a2200000 a 4500\n") + marc21
                                        + QStringLiteral("245 10 $a Bohême 数据\n"),
         "245a", QStringLiteral("Bohême 数据")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString r = RenderedToIso2709(c.rendered, kClock);
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(GetMarcSubfield(r, QString::fromLatin1(c.key)), c.value);
    }
    EXPECT_TRUE(reporter.asked.isEmpty() && reporter.told.isEmpty());
}

TEST(GetMarcSubfield, TextThatIsNoRecordFailsOrIsReported)
{
    RecordingReporter reporter;
    const QString good = RenderedToIso2709(QStringLiteral("200 1  $a AB\n101 0  $a chi\n"), kClock);
    QString badBase = good;
    badBase.replace(12, 5, QStringLiteral("00x61"));
    QString badEntry = good;
    badEntry.replace(24 + 24 + 3, 4, QStringLiteral("00?7"));   // the 200 entry's length
    for (const QString &text : {QString(), QStringLiteral("short\x1E"), badBase})
        EXPECT_THROW(GetMarcSubfield(text, QStringLiteral("200a")), MarcRecordError);
    EXPECT_THROW(GetMarcSubfield(badEntry, QStringLiteral("200a")), MarcRecordError);
    EXPECT_EQ(GetMarcSubfield(badEntry, QStringLiteral("101a")), QStringLiteral("chi")); // other tags still read
    EXPECT_TRUE(reporter.asked.isEmpty());

    QString oddDirectory = good;
    oddDirectory.remove(24, 1);
    reporter.answer = true;
    EXPECT_EQ(GetMarcSubfield(oddDirectory, QStringLiteral("200a")), QString());
    EXPECT_EQ(reporter.asked, QStringList{QStringLiteral("地址目次区数据存在错误，本条数据无法处理！\r\n"
                                                         "是否查看该条机读数据？（不查看选择‘否’继续）")});
    EXPECT_EQ(reporter.shown, QStringList{oddDirectory});
}

TEST(AddBackslash, EndsAFolderWithOneSeparator)
{
    EXPECT_EQ(AddBackslash(QStringLiteral("/opt/app")), QStringLiteral("/opt/app/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/opt/app/")), QStringLiteral("/opt/app/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/")), QStringLiteral("/"));
}
