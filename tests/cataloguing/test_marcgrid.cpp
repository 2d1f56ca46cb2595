// The MARC editor's rules without widgets: parsing a record into grid rows,
// rebuilding it, the checks, the configuration files and the edit rules.
#include "cataloguing/editor/editorfiles.h"
#include "cataloguing/editor/gridediting.h"
#include "cataloguing/editor/gridrecord.h"
#include "cataloguing/editor/recordchecks.h"
#include "cataloguing/marcxmltestutil.h"
#include "common/isbn.h"
#include "common/marc/iso2709.h"
#include "common/marc/marctext.h"
#include "support/charsetcases.h"
#include "support/zservers.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::marced;
using korvel::test::isoRecord;

namespace {

const QByteArray kLeader = "00000nam  2200000   450 ";
const QString kTenChinese = QStringLiteral("中华人民共和国图书馆");
const QDateTime kNow(QDate(2004, 1, 5), QTime(9, 30, 0));

QByteArray gbk(const QString &s) { return marc::toGbk(s); }

MarcGrid gridOf(const QList<GridRow> &rows)
{
    MarcGrid g;
    g.removeRow(1);
    for (const GridRow &r : rows)
        g.appendRow(r);
    return g;
}

GridRow leaderRow() { return {QStringLiteral("头标区"), QStringLiteral("000"), QString(), QString::fromLatin1(kLeader)}; }
GridRow field(const QString &tag, const QString &content = QString())
{
    return {QString(), tag, QStringLiteral("指示符"), content};
}
GridRow sub(const QString &id, const QString &content) { return {QString(), id, QString(), content}; }

// Writes GBK CR LF lines into dir/name as an editor of today saves them: a
// letter GBK lacks in its GB18030 four-byte form.
void writeFile(const QTemporaryDir &dir, const QString &name, const QStringList &lines)
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringEncoder("GB18030").encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

QString folderOf(const QTemporaryDir &dir) { return dir.path() + QLatin1Char('/'); }

} // namespace

// ---- Parsing ------------------------------------------------------------------

TEST(MarcGridParse, FieldsBecomeRowsCountedInBytes)
{
    const QByteArray record = isoRecord(kLeader, {{"001", "ABC123"},
                                                  {"005", " 2004"},
                                                  {"200", "1 \x1F" "a" + gbk(kTenChinese)},
                                                  {"606", " 1\x1F" "a" + gbk(QStringLiteral("图书")) + "\x1Fxx"},
                                                  {"330", "0 text before\x1F" "aabstract"},
                                                  {"700", "  no subfields"}});
    EXPECT_EQ(record.mid(24 + 24 + 3, 4), "0025") << "200's directory length counts bytes";
    const ParsedRecord p = ParseRecordToGrid(record);
    ASSERT_TRUE(p.hasLeader);
    EXPECT_FALSE(p.badDirectory);
    EXPECT_EQ(p.leader, record.left(24));
    const QList<GridRow> expected = {
        {QStringLiteral("头标区"), QStringLiteral("000"), QString(), QString::fromLatin1(record.left(24))},
        {QString(), QStringLiteral("001"), QString(), QStringLiteral("ABC123")},
        {QString(), QStringLiteral("005"), QString(), QStringLiteral("#2004")},
        field(QStringLiteral("200"), QStringLiteral("1#")),
        sub(QStringLiteral("$a"), kTenChinese),
        field(QStringLiteral("606"), QStringLiteral("#1")),
        sub(QStringLiteral("$a"), QStringLiteral("图书")),
        sub(QStringLiteral("$x"), QStringLiteral("x")),
        field(QStringLiteral("330"), QStringLiteral("0#")),
        sub(QStringLiteral("$a"), QStringLiteral("abstract")),
        field(QStringLiteral("700"), QStringLiteral("##")),
    };
    EXPECT_EQ(p.grid.rows(), expected);
}

// Every way a record declares its character set: the grid shows the title
// read in the set declared, and the record rebuilt from the grid reads the
// same, in UTF-8 when GBK lacks a letter of it.
TEST(MarcGridParse, EachCharsetDeclarationShowsItsTitle)
{
    for (const korvel::test::CharsetCase &c : korvel::test::charsetCases()) {
        SCOPED_TRACE(c.name);
        const ParsedRecord p = ParseRecordToGrid(c.bytes);
        ASSERT_FALSE(p.badDirectory);
        const QString tag = c.format == marc::Format::Cnmarc ? QStringLiteral("200") : QStringLiteral("245");
        int row = 0;
        for (int r = 1; r < p.grid.rowCount() && !row; ++r)
            if (p.grid.row(r).id == tag)
                row = r + 1;
        ASSERT_GT(row, 0);
        EXPECT_EQ(p.grid.row(row).content, c.title);
        const QByteArray rebuilt = madeMyMarc(p.grid, p.leader, kNow);
        const std::optional<marc::Record> back = marc::readRecord(rebuilt);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->encoding(), c.written);
        EXPECT_EQ(back->text(back->field(tag.toLatin1())->subfield('a')), c.title);
    }
}

TEST(MarcGridParse, EmbeddedFieldsOfA4xxFieldAreOneRowEach)
{
    const QByteArray record = isoRecord(kLeader, {{"461", "  \x1F" "12001 \x1F" "aTitle\x1F" "12001 \x1F" "aC# and $\x1Fv2"},
                                                  {"410", "  \x1F" "aPlain"}});
    const ParsedRecord p = ParseRecordToGrid(record);
    ASSERT_EQ(p.grid.rowCount(), 6);
    EXPECT_EQ(p.grid.row(3), sub(QStringLiteral("$1"), QStringLiteral("2001#$aTitle")));
    EXPECT_EQ(p.grid.row(4), sub(QStringLiteral("$1"), QStringLiteral("2001#$aC# and $$v2")));
    EXPECT_EQ(p.grid.row(6), sub(QStringLiteral("$a"), QStringLiteral("Plain")));
}

TEST(MarcGridParse, EmptyDamagedAndDirectoryLessRecords)
{
    const ParsedRecord empty = ParseRecordToGrid(QByteArray());
    EXPECT_FALSE(empty.hasLeader);
    EXPECT_EQ(empty.grid.rows(), QList<GridRow>(1));

    // A directory of 25 characters.
    const ParsedRecord bad = ParseRecordToGrid(kLeader + "2000025000000123456789012\x1E" "x\x1E\x1D");
    EXPECT_TRUE(bad.badDirectory);
    EXPECT_EQ(bad.leader, QString::fromLatin1(kLeader));
    EXPECT_EQ(bad.grid.rows(), QList<GridRow>(1));

    const ParsedRecord noTerminator = ParseRecordToGrid(kLeader + "200001200000abc");
    EXPECT_FALSE(noTerminator.badDirectory);
    ASSERT_EQ(noTerminator.grid.rowCount(), 1);
    EXPECT_EQ(noTerminator.grid.row(1).id, QStringLiteral("000"));

    // An entry that is no number, or points outside the record, is passed over.
    QByteArray odd = isoRecord(kLeader, {{"200", "1 \x1F" "aA"}, {"300", "  \x1F" "aB"}});
    odd.replace(24 + 12 + 3, 4, "00x5");
    const ParsedRecord skipped = ParseRecordToGrid(odd);
    ASSERT_EQ(skipped.grid.rowCount(), 3);
    EXPECT_EQ(skipped.grid.row(2).id, QStringLiteral("200"));
}

// ---- Building -----------------------------------------------------------------

TEST(MarcGridBuild, LeaderRowOnlyGivesTheLeaderDirectoryAnd001)
{
    const QByteArray r = madeMyMarc(gridOf({leaderRow()}), QStringLiteral("00000nam##2200000###450#"), kNow);
    ASSERT_EQ(r.size(), 67);
    EXPECT_EQ(r.left(5), "00067");
    EXPECT_EQ(r.mid(12, 5), "00037");
    EXPECT_EQ(r.mid(5, 7), "nam  22");
    EXPECT_EQ(r.mid(17, 7), "   450 ");
    EXPECT_EQ(r.mid(24, 12), "001002900000");
    EXPECT_EQ(r.mid(37, 28), "QvSoft20040105093000MarcData");
    EXPECT_TRUE(r.endsWith("\x1E\x1D"));
    EXPECT_NE(madeMyMarc(gridOf({leaderRow()}), QString::fromLatin1(kLeader), kNow.addSecs(1)), r);
}

TEST(MarcGridBuild, FieldsAreWrittenByTagWithBlanksRestored)
{
    const MarcGrid g = gridOf({
        leaderRow(),
        {QString(), QStringLiteral("001"), QString(), QStringLiteral("never written")},
        {QString(), QStringLiteral("005"), QString(), QStringLiteral("#1#2#")},
        field(QStringLiteral("606"), QStringLiteral("0")),
        sub(QStringLiteral("$a"), QStringLiteral("主题")),
        sub(QStringLiteral("$x"), QString()),
        field(QStringLiteral("200"), QStringLiteral("1#")),
        sub(QStringLiteral("$a"), kTenChinese),
        field(QStringLiteral("100")),
        sub(QStringLiteral("$a"), QStringLiteral("20040105d2003####em#y0chiy0121####ea")),
        sub(QStringLiteral("$b"), QStringLiteral("a#b")),
        field(QStringLiteral("461"), QStringLiteral("##")),
        sub(QStringLiteral("$1"), QStringLiteral("2001#$aC# title")),
        field(QStringLiteral("700")),
        sub(QStringLiteral("$a"), QString()),
        field(QStringLiteral("702")),
    });
    const QByteArray r = madeMyMarc(g, QString::fromLatin1(kLeader), kNow);
    const std::optional<marc::Record> rec = marc::readRecord(r);
    ASSERT_TRUE(rec);
    QStringList tags;
    for (const marc::Field &f : rec->fields)
        tags << QString::fromLatin1(f.tag);
    EXPECT_EQ(tags, QStringList({"001", "005", "100", "200", "461", "606"}));
    auto body = [&](int i) { return rec->fields[i].toBytes().chopped(1); };
    EXPECT_EQ(body(1), " 1#2#");
    EXPECT_EQ(body(2), "  \x1F" "a20040105d2003    em y0chiy0121    ea\x1F" "ba#b");
    EXPECT_EQ(body(3), "1 \x1F" "a" + gbk(kTenChinese));
    EXPECT_EQ(r.mid(24 + 12 * 3 + 3, 4), "0025");
    EXPECT_EQ(body(4), "  \x1F" "12001 \x1F" "aC# title");
    EXPECT_EQ(body(5), " 0\x1F" "a" + gbk(QStringLiteral("主题")));
}

TEST(MarcGridBuild, DateEnteredLeftOpenByTheEntryAidTakesTheBuildDate)
{
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("????????d2003####em#y0chiy0121####ea"), "20040105d2003    em y0chiy0121    ea"},
        {QStringLiteral("19991231d2003####em#y0chiy0121####ea"), "19991231d2003    em y0chiy0121    ea"},
        {QStringLiteral("???????#d2003"), "??????? d2003"},
        {QStringLiteral("????????"), "20040105"},
    };
    for (const auto &[content, written] : cases) {
        const MarcGrid g = gridOf({leaderRow(), field(QStringLiteral("100")), sub(QStringLiteral("$a"), content),
                                   field(QStringLiteral("200")), sub(QStringLiteral("$a"), QStringLiteral("????????"))});
        const std::optional<marc::Record> rec = marc::readRecord(madeMyMarc(g, QString::fromLatin1(kLeader), kNow));
        ASSERT_TRUE(rec);
        EXPECT_EQ(rec->fields[1].subfield('a'), written) << content.toStdString();
        EXPECT_EQ(rec->fields[2].subfield('a'), "????????"); // only 100 $a
    }
}

// A record the editor writes reads back with its letters in the editor, in
// our reader and in yaz-marcdump: a MARC 21 record (245, no 200) in MARC-8
// with a blank coding scheme, or in UTF-8 ("a") when MARC-8 lacks a
// letter; a CNMARC record in GBK. From a leader typed "450 ", a MARC 21
// record is written with its entry map "4500", a CNMARC one keeps "450 ".
TEST(MarcGridBuild, TextReadsBackInTheEncodingTheLeaderDeclares)
{
    const struct {
        const char *what;
        QString tag;
        QStringList values; // $a, $b
        char coding;        // leader position 9 written
        const char *charset;
        QByteArray bytes;   // found in the record
    } cases[] = {
        {"MARC 21, accented letters", QStringLiteral("245"),
         {QStringLiteral("Bohême et Zoölogy :"), QStringLiteral("Česká akademie ©1890")}, ' ', "MARC-8",
         QByteArray("Boh\xE3" "eme")},
        {"MARC 21, CJK of MARC-8's sets", QStringLiteral("245"), {QStringLiteral("中国"), QStringLiteral("Straße")},
         ' ', "MARC-8", QByteArray("\x1B$1")},
        {"MARC 21, letters MARC-8 lacks", QStringLiteral("245"),
         {QStringLiteral("朱镕基"), QStringLiteral("讲话实录 — 第一卷")}, 'a', "UTF-8",
         QStringLiteral("朱镕基").toUtf8()},
        {"CNMARC", QStringLiteral("200"), {kTenChinese, QStringLiteral("张三著")}, ' ', "GBK", gbk(kTenChinese)},
        // GBK lacks ß, ς and İ: UTF-8, which a 100 added before 200 declares.
        {"CNMARC, letters GBK lacks", QStringLiteral("200"), {QStringLiteral("Straße ς"), QStringLiteral("İzmir 数据")},
         ' ', "UTF-8", QStringLiteral("Straße ς").toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const MarcGrid g = gridOf({leaderRow(), field(c.tag, QStringLiteral("10")),
                                   sub(QStringLiteral("$a"), c.values[0]), sub(QStringLiteral("$b"), c.values[1])});
        QString error;
        const QByteArray r = madeMyMarc(g, QString::fromLatin1(kLeader), kNow, &error);
        ASSERT_FALSE(r.isEmpty()) << error.toStdString();
        EXPECT_EQ(r[9], c.coding);
        EXPECT_EQ(r.mid(20, 4), c.tag == QStringLiteral("245") ? "4500" : "450 ");
        EXPECT_TRUE(r.contains(c.bytes));

        const bool declared100 = c.tag == QStringLiteral("200") && QByteArray(c.charset) == "UTF-8";
        const ParsedRecord again = ParseRecordToGrid(r);
        // leader, 001, (100, its $a), the field, $a, $b
        ASSERT_EQ(again.grid.rowCount(), declared100 ? 7 : 5);
        EXPECT_EQ(again.grid.row(again.grid.rowCount() - 1).content, c.values[0]);
        EXPECT_EQ(again.grid.row(again.grid.rowCount()).content, c.values[1]);

        const std::optional<marc::Record> rec = marc::readRecord(r);
        ASSERT_TRUE(rec && rec->fields.size() == (declared100 ? 3 : 2));
        EXPECT_EQ(rec->text(rec->fields.back().subfield('a')), c.values[0]);
        EXPECT_EQ(rec->text(rec->fields.back().subfield('b')), c.values[1]);
        if (declared100)
            EXPECT_EQ(rec->field("100")->subfield('a').mid(26, 4), QByteArray("50  "));

        QTemporaryDir dir;
        QFile out(dir.filePath(QStringLiteral("r.iso")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(r);
        out.close();
        QProcess yaz;
        yaz.start(QStringLiteral("yaz-marcdump"), {QStringLiteral("-f"), QString::fromLatin1(c.charset),
                                                   QStringLiteral("-t"), QStringLiteral("UTF-8"), out.fileName()});
        ASSERT_TRUE(yaz.waitForFinished(20000));
        const QString dump = QString::fromUtf8(yaz.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
        const QString line = c.tag + QStringLiteral(" 10 $a ") + c.values[0] + QStringLiteral(" $b ") + c.values[1];
        EXPECT_TRUE(dump.contains(line)) << dump.toStdString();
    }
}

TEST(MarcGridBuild, RecordsThatCannotBeWrittenFail)
{
    const QString big(6000, QChar(0x4E2D)); // 12000 bytes
    struct Case {
        const char *what;
        QList<GridRow> rows;
        QString leader;
    } cases[] = {
        {"short leader", {leaderRow()}, QStringLiteral("00000nam")},
        {"field terminator in a cell", {leaderRow(), field(QStringLiteral("200")), sub(QStringLiteral("$a"), QStringLiteral("a\x1E" "b"))}, QString::fromLatin1(kLeader)},
        {"record terminator in a control field", {leaderRow(), {QString(), QStringLiteral("005"), QString(), QStringLiteral("1\x1D")}}, QString::fromLatin1(kLeader)},
        {"field over 9999 bytes", {leaderRow(), field(QStringLiteral("330")), sub(QStringLiteral("$a"), big)}, QString::fromLatin1(kLeader)},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_TRUE(madeMyMarc(gridOf(c.rows), c.leader, kNow, &error).isEmpty()) << c.what;
        EXPECT_TRUE(error.startsWith(QStringLiteral("【madeMyMarc】"))) << c.what;
    }
    QList<GridRow> many = {leaderRow()};
    for (int i = 0; i < 13; ++i)
        many << field(QStringLiteral("330")) << sub(QStringLiteral("$a"), QString(4000, QChar(0x4E2D)));
    QString error;
    EXPECT_TRUE(madeMyMarc(gridOf(many), QString::fromLatin1(kLeader), kNow, &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("【madeMyMarc】记录长度超过99999字节"));
}

TEST(MarcGridBuild, YazRecordsRoundTripToTheSameFieldsBut001)
{
    QByteArray file = korvel::test::marcxmlFixture(QStringLiteral("marceditor-cnmarc-gbk.iso"))
                      + korvel::test::marcxmlFixture(QStringLiteral("marcxml-cnmarc-gbk.iso"));
    file += isoRecord(kLeader, {{"005", " 1# "}, {"100", "  \x1F" "a20040105d2003    em y0chiy0121    ea"},
                                {"461", " 1\x1F" "12001 \x1F" "aC# and #\x1F" "v2"}});
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("rebuilt.iso")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    qsizetype pos = 0;
    int count = 0;
    for (QByteArrayView view = marc::nextRecord(file, &pos); !view.isEmpty(); view = marc::nextRecord(file, &pos)) {
        const ParsedRecord first = ParseRecordToGrid(view.toByteArray());
        const QByteArray rebuilt = madeMyMarc(first.grid, first.leader, kNow);
        ASSERT_FALSE(rebuilt.isEmpty());
        out.write(rebuilt);
        ++count;
        const std::optional<marc::Record> before = marc::readRecord(view), after = marc::readRecord(rebuilt);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->leader.mid(5, 7), before->leader.mid(5, 7));
        // Same fields in the same order, 001 aside (the fixtures list theirs by tag).
        QList<marc::Field> a = before->fields, b = after->fields;
        a.removeIf([](const marc::Field &f) { return f.tag == "001"; });
        b.removeIf([](const marc::Field &f) { return f.tag == "001"; });
        ASSERT_EQ(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].tag, b[i].tag);
            EXPECT_EQ(a[i].toBytes(), b[i].toBytes()) << a[i].tag.toStdString();
        }
    }
    out.close();
    EXPECT_EQ(count, 5);
    QProcess yaz;
    yaz.start(QStringLiteral("yaz-marcdump"), {QStringLiteral("-o"), QStringLiteral("marcxml"), out.fileName()});
    ASSERT_TRUE(yaz.waitForFinished(20000));
    EXPECT_EQ(yaz.exitCode(), 0);
    EXPECT_EQ(yaz.readAllStandardOutput().count("<record"), count);
    EXPECT_TRUE(yaz.readAllStandardError().isEmpty());
}

// ---- Checks -------------------------------------------------------------------

TEST(MarcGridChecks, FixedFieldRules)
{
    const QList<GridRow> complete = {leaderRow(), field(QStringLiteral("100")), field(QStringLiteral("101")),
                                     field(QStringLiteral("200")), field(QStringLiteral("801")),
                                     field(QStringLiteral("606")), field(QStringLiteral("606"))};
    EXPECT_EQ(RecordChecks::CheckFields(gridOf(complete)), QString());
    EXPECT_EQ(RecordChecks::CheckFields(gridOf(complete + QList<GridRow>{field(QStringLiteral("200"))})),
              QStringLiteral("Error:200字段（不可重复字段）重复！\r\n"));
    EXPECT_EQ(RecordChecks::CheckFields(gridOf({field(QStringLiteral("606"))})),
              QStringLiteral("Error:000字段（必备字段）不存在！\r\nError:100字段（必备字段）不存在！\r\n"
                             "Error:101字段（必备字段）不存在！\r\nError:200字段（必备字段）不存在！\r\n"
                             "Error:801字段（必备字段）不存在！\r\n"));
    EXPECT_EQ(RecordChecks::CheckFields(gridOf(complete + QList<GridRow>{field(QStringLiteral("005")), field(QStringLiteral("005"))})),
              QStringLiteral("Error:005字段（不可重复字段）重复！\r\n"));
}

TEST(MarcGridChecks, TemplateRules)
{
    QTemporaryDir dir;
    writeFile(dir, EditorFiles::checkTemplateName(),
              {QStringLiteral("[必备子字段]"), QStringLiteral("200$a"), QStringLiteral("801$b"), QStringLiteral("210$c"),
               QStringLiteral("101$A"), QStringLiteral("    "), QStringLiteral("[必备子字段]"), QStringLiteral("801$a"),
               QString(), QStringLiteral("[不能重复的子字段]"), QStringLiteral("200$a"), QString(),
               QStringLiteral("[必备子字段]"), QStringLiteral("801$c")});
    const RecordChecks checks(EditorFiles(folderOf(dir)), checkISBN);
    const QList<GridRow> rows = {leaderRow(),
                                 field(QStringLiteral("101")), sub(QStringLiteral("$a"), QStringLiteral("chi")),
                                 field(QStringLiteral("200")), sub(QStringLiteral("$a"), QStringLiteral(" ")),
                                 sub(QStringLiteral("$a"), QStringLiteral("x")),
                                 field(QStringLiteral("801")), sub(QStringLiteral("$b"), QString()),
                                 field(QStringLiteral("801")), sub(QStringLiteral("$a"), QStringLiteral("CN"))};
    // 210 is absent; "101$A" does not match $a; the header that ends a
    // section opens none (801$a is not read), a later one opens a further
    // section; only the first 801 is examined.
    EXPECT_EQ(checks.CheckSubfields(gridOf(rows)),
              QStringLiteral("Error:801字段的b子字段(必备子字段)内容不能为空值\r\n"
                             "Error:101字段的A子字段(必备子字段)不存在\r\n"
                             "Error:801字段的c子字段(必备子字段)不存在\r\n"
                             "Error:200字段的a子字段(不可重复子字段)重复\r\n"));

    const RecordChecks noTemplate(EditorFiles(folderOf(dir) + QStringLiteral("none/")), checkISBN);
    const QString report = noTemplate.report(gridOf({leaderRow(), field(QStringLiteral("100")), field(QStringLiteral("101")),
                                                     field(QStringLiteral("200")), field(QStringLiteral("801"))}));
    EXPECT_EQ(report, QStringLiteral("配置文件【") + folderOf(dir) + QStringLiteral("none/mobanJiaoDui.QVs】丢失。\r\n"));
}

TEST(MarcGridChecks, IsbnOfTheFirst010)
{
    QTemporaryDir dir;
    writeFile(dir, EditorFiles::checkTemplateName(), {QStringLiteral("[必备子字段]")});
    const RecordChecks checks(EditorFiles(folderOf(dir)), checkISBN);
    const QList<GridRow> base = {leaderRow(), field(QStringLiteral("100")), field(QStringLiteral("101")),
                                 field(QStringLiteral("200")), field(QStringLiteral("801"))};
    struct Case {
        QList<GridRow> extra;
        QString isbn;
    } cases[] = {
        {{}, QString()},
        {{field(QStringLiteral("010")), sub(QStringLiteral("$a"), QStringLiteral("  "))}, QString()},
        {{field(QStringLiteral("010")), sub(QStringLiteral("$a"), QStringLiteral("7-302-02368-9"))}, QStringLiteral("yes")},
        {{field(QStringLiteral("010")), sub(QStringLiteral("$a"), QStringLiteral("7-302-02368-9")),
          sub(QStringLiteral("$a"), QStringLiteral("7-302-02368-1"))}, QStringLiteral("ISBN号校验位错误")},
        {{field(QStringLiteral("010")), sub(QStringLiteral("$b"), QStringLiteral("x")), field(QStringLiteral("010")),
          sub(QStringLiteral("$a"), QStringLiteral("7-302-02368-1"))}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checks.CheckIsbnField(gridOf(base + c.extra)), c.isbn);
    EXPECT_EQ(checks.report(gridOf(base)), QString());
    EXPECT_EQ(checks.report(gridOf(base + cases[3].extra)), QStringLiteral("【010$a】ISBN号校验位错误"));
    EXPECT_EQ(checks.report(gridOf(QList<GridRow>{leaderRow()} + cases[3].extra)),
              QStringLiteral("Error:100字段（必备字段）不存在！\r\nError:101字段（必备字段）不存在！\r\n"
                             "Error:200字段（必备字段）不存在！\r\nError:801字段（必备字段）不存在！\r\n"
                             "\r\n【010$a】ISBN号校验位错误"));
}

// ---- Configuration files ----------------------------------------------------------

TEST(MarcEditorFiles, FieldAndSubfieldLists)
{
    QTemporaryDir dir;
    const EditorFiles files(folderOf(dir));
    EXPECT_TRUE(files.LoadFieldList().absent);
    EXPECT_EQ(files.LoadFieldList().message, QStringLiteral("配置文件【") + folderOf(dir) + QStringLiteral("cnmarc_default.QvS】丢失。"));

    writeFile(dir, EditorFiles::fieldListName(), {QStringLiteral("200题名"), QString(), QStringLiteral("  "),
                                                   QStringLiteral("???自定义"), QStringLiteral("001记录标识号"),
                                                   QStringLiteral("701个人名称（如王\U00020000明）")});
    EditorFiles::PickList fields = files.LoadFieldList();
    EXPECT_EQ(fields.message, QString());
    EXPECT_EQ(fields.items, QStringList({QStringLiteral("200题名"), QStringLiteral("???自定义"), QStringLiteral("001记录标识号"),
                                         QStringLiteral("701个人名称（如王\U00020000明）")}));
    writeFile(dir, EditorFiles::fieldListName(), {QStringLiteral("200题名"), QStringLiteral("abc坏行"), QStringLiteral("300附注")});
    fields = files.LoadFieldList();
    EXPECT_EQ(fields.message, QStringLiteral("配置文件【") + folderOf(dir) + QStringLiteral("cnmarc_default.QvS】损坏。"));
    EXPECT_EQ(fields.items, QStringList({QStringLiteral("200题名")}));

    writeFile(dir, EditorFiles::subfieldListName(),
              {QStringLiteral("$a outside"), QStringLiteral("  [200]  "), QStringLiteral("$a 正题名"), QString(),
               QStringLiteral("$e 其他题名信息"), QStringLiteral("[201]"), QStringLiteral("[210]"), QStringLiteral("[200]"),
               QStringLiteral("$z second section"), QStringLiteral("[215]"), QStringLiteral("   "),
               QStringLiteral("[606]"), QStringLiteral("$a 款目要素"), QStringLiteral("$x 主题复分"),
               QStringLiteral("[690]")});
    const QString prefix = QStringLiteral("配置文件【") + folderOf(dir) + QStringLiteral("cnmarc_zzdtshi.QvS】");
    struct Case {
        QString tag;
        QStringList items;
        QString message;
    } cases[] = {
        {QStringLiteral("200"), {QStringLiteral("$a 正题名"), QStringLiteral("$e 其他题名信息")}, QString()},
        {QStringLiteral("201"), {}, prefix + QStringLiteral("中还没有子字段。")},
        {QStringLiteral("690"), {}, prefix + QStringLiteral("中还没有子字段。")},
        {QStringLiteral("215"), {}, prefix + QStringLiteral("损坏或者还没有本字段名。")},
        {QStringLiteral("999"), {}, prefix + QStringLiteral("损坏或者还没有本字段名。")},
        {QStringLiteral("606"), {QStringLiteral("$a 款目要素"), QStringLiteral("$x 主题复分")}, QString()},
    };
    for (const Case &c : cases) {
        const EditorFiles::PickList got = files.LoadSubfieldList(c.tag);
        EXPECT_EQ(got.items, c.items) << c.tag.toStdString();
        EXPECT_EQ(got.message, c.message) << c.tag.toStdString();
    }
}

TEST(MarcEditorFiles, NotesGoToFieldAndSubfieldRows)
{
    QTemporaryDir dir;
    const EditorFiles files(folderOf(dir));
    MarcGrid g = gridOf({leaderRow(), {QString(), QStringLiteral("001"), QString(), QStringLiteral("x")},
                         field(QStringLiteral("200")), sub(QStringLiteral("$a"), QStringLiteral("t")),
                         sub(QStringLiteral("$b"), QStringLiteral("u")), field(QStringLiteral("606")),
                         sub(QStringLiteral("$a"), QStringLiteral("s")), field(QStringLiteral("606")),
                         sub(QStringLiteral("$a"), QStringLiteral("s")), field(QStringLiteral("700"))});
    EXPECT_EQ(files.LoadFieldNotes(g), QStringLiteral("配置文件【") + folderOf(dir) + QStringLiteral("marcBJshuoming.QvS】丢失。"));
    writeFile(dir, EditorFiles::notesName(),
              {QStringLiteral("[000]头标"), QStringLiteral("[001]标识"), QStringLiteral("[201]其他"), QStringLiteral("$a 错的"),
               QStringLiteral("[200] 题名与责任说明 "), QStringLiteral("$a 正题名"), QString(), QStringLiteral("[606]主题"),
               QStringLiteral("$a 款目要素"), QStringLiteral("[700]个人名称"), QStringLiteral("[701]x")});
    EXPECT_EQ(files.LoadFieldNotes(g), QString());
    EXPECT_EQ(g.row(1).note, QStringLiteral("头标区"));
    EXPECT_EQ(g.row(2).note, QString());
    EXPECT_EQ(g.row(3).note, QStringLiteral("题名与责任说明"));
    EXPECT_EQ(g.row(4).subNote, QStringLiteral("正题名"));
    EXPECT_EQ(g.row(5).subNote, QString());
    EXPECT_EQ(g.row(7).subNote, QStringLiteral("款目要素"));
    EXPECT_EQ(g.row(8).note, QStringLiteral("主题"));
    EXPECT_EQ(g.row(9).subNote, QStringLiteral("款目要素"));
    EXPECT_EQ(g.row(10).note, QStringLiteral("个人名称"));
}

TEST(MarcEditorFiles, ShippedFilesAreReadable)
{
    const EditorFiles files;
    EXPECT_EQ(files.LoadFieldList().message, QString());
    EXPECT_GE(files.LoadFieldList().items.size(), 50);
    for (const char *tag : {"000", "010", "100", "200", "461", "606", "690", "701", "801"})
        EXPECT_EQ(files.LoadSubfieldList(QString::fromLatin1(tag)).message, QString()) << tag;
    MarcGrid g = ParseRecordToGrid(korvel::test::marcxmlFixture(QStringLiteral("marceditor-cnmarc-gbk.iso"))).grid;
    EXPECT_EQ(files.LoadFieldNotes(g), QString());
    for (int r = 1; r <= g.rowCount(); ++r)
        if (g.row(r).id == QStringLiteral("100"))
            EXPECT_EQ(g.row(r).note, QStringLiteral("通用处理数据"));
    QStringList lines;
    ASSERT_TRUE(files.readLines(EditorFiles::checkTemplateName(), &lines));
    EXPECT_EQ(lines.first(), QStringLiteral("[必备子字段]"));
}

// A record is labelled, limited and aided by its own format's meanings: in
// a MARC 21 record (one of Zebra's examples) 100 is a personal name, never
// CNMARC's coded general processing data, and its $a takes a name of any
// length and no field-100 entry aid.
TEST(MarcEditorFiles, RecordsAreLabelledByTheirFormat)
{
    const EditorFiles files;
    QByteArray examples = korvel::test::TestZServer::zebraSampleRecords();
    qsizetype at = 0;
    const QByteArray marc21 = marc::nextRecord(examples, &at).toByteArray();
    ASSERT_FALSE(marc21.isEmpty());
    const QByteArray cnmarc = korvel::test::marcxmlFixture(QStringLiteral("marceditor-cnmarc-gbk.iso"));
    const struct {
        const char *what;
        QByteArray record;
        marc::Format format;
        QList<std::pair<QString, QString>> notes; // tag, its field note
        QString name100a;                         // the note of 100 $a
        int limit100a;
        EntryAid aid100a;
    } cases[] = {
        {"MARC 21", marc21, marc::Format::Marc21,
         {{QStringLiteral("008"), QStringLiteral("定长数据元素")},
          {QStringLiteral("010"), QStringLiteral("美国国会图书馆控制号(LCCN)")},
          {QStringLiteral("100"), QStringLiteral("主要款目—个人名称")},
          {QStringLiteral("245"), QStringLiteral("题名说明")},
          {QStringLiteral("300"), QStringLiteral("载体形态")}},
         QStringLiteral("个人名称"), 0, EntryAid::None},
        {"CNMARC", cnmarc, marc::Format::Cnmarc,
         {{QStringLiteral("100"), QStringLiteral("通用处理数据")},
          {QStringLiteral("200"), QStringLiteral("题名与责任说明")}},
         QStringLiteral("通用处理数据"), 36, EntryAid::Field100a},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MarcGrid g = ParseRecordToGrid(c.record).grid;
        EXPECT_EQ(g.format(), c.format);
        EXPECT_EQ(files.LoadFieldNotes(g), QString());
        for (const auto &[tag, note] : c.notes) {
            int r = 1;
            while (r <= g.rowCount() && g.row(r).id != tag)
                ++r;
            ASSERT_LE(r, g.rowCount()) << tag.toStdString();
            EXPECT_EQ(g.row(r).note, note) << tag.toStdString();
            if (tag != QStringLiteral("100"))
                continue;
            ASSERT_EQ(g.row(r + 1).id, QStringLiteral("$a"));
            EXPECT_EQ(g.row(r + 1).subNote, c.name100a);
            EXPECT_EQ(contentLimit(g, r + 1), c.limit100a);
            EXPECT_EQ(entryAidOf(g, r + 1), c.aid100a);
        }
    }
    // A missing notes file is named by the format's own name.
    QTemporaryDir dir;
    MarcGrid g = ParseRecordToGrid(marc21).grid;
    EXPECT_EQ(EditorFiles(dir.path() + u'/').LoadFieldNotes(g),
              QStringLiteral("配置文件【") + dir.path() + QStringLiteral("/marc21shuoming.QvS】丢失。"));
}

// ---- Edit rules ---------------------------------------------------------------------

TEST(MarcGridEditing, ContentLimitsAndEntryAids)
{
    const MarcGrid g = gridOf({leaderRow(), {QString(), QStringLiteral("005"), QString(), QString()},
                               field(QStringLiteral("100")), sub(QStringLiteral("$a"), QString()),
                               sub(QStringLiteral("$b"), QString()), field(QStringLiteral("105")),
                               sub(QStringLiteral("$a"), QString()), field(QStringLiteral("106")),
                               sub(QStringLiteral("$a"), QString()), field(QStringLiteral("???")),
                               sub(QStringLiteral("$a"), QString())});
    const int limits[] = {24, 0, 2, 36, 0, 2, 13, 2, 1, 0, 1};
    for (int r = 1; r <= g.rowCount(); ++r)
        EXPECT_EQ(contentLimit(g, r), limits[r - 1]) << r;
    EXPECT_EQ(entryAidOf(g, 1), EntryAid::Leader);
    EXPECT_EQ(entryAidOf(g, 4), EntryAid::Field100a);
    EXPECT_EQ(entryAidOf(g, 5), EntryAid::None);
    EXPECT_EQ(entryAidOf(g, 7), EntryAid::None);
    EXPECT_EQ(withoutCrLf(QStringLiteral("a\r\nb\nc\rd\r\n")), QStringLiteral("ab\nc\rd"));
}

TEST(MarcGridEditing, OneLineRefusals)
{
    const MarcGrid g = gridOf({leaderRow(), field(QStringLiteral("200")), sub(QStringLiteral("$a"), QString()),
                               field(QStringLiteral("???"))});
    struct Case {
        int row, column;
        const char *text;
        const char *refusal;
    } cases[] = {
        {2, ColNote, " ", "字段说明不允许为空"},
        {3, ColNote, "", ""},
        {2, ColId, "  ", "字段标识符不允许为空"},
        {2, ColId, "20", "只允许输入3位数值"},
        {2, ColId, "2a0", "只允许输入数值"},
        {2, ColId, "2.0", "只允许输入数值"},
        {4, ColId, "701", ""},
        {3, ColId, "$", "只允许输入2位字符"},
        {3, ColId, "$1", "格式错误，请重新输入或按【Esc】取消操作"},
        {3, ColId, "ab", "格式错误，请重新输入或按【Esc】取消操作"},
        {3, ColId, "$b", ""},
        {3, ColId, "$B", ""},
        {2, ColSubNote, "", "子字段说明不允许为空"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(oneLineRefusal(g, c.row, c.column, QString::fromUtf8(c.text)), QString::fromUtf8(c.refusal))
            << c.row << " " << c.text;
    EXPECT_EQ(oneLineLimit(g, 2, ColId), 3);
    EXPECT_EQ(oneLineLimit(g, 4, ColId), 3);
    EXPECT_EQ(oneLineLimit(g, 3, ColId), 2);
    EXPECT_EQ(oneLineLimit(g, 3, ColNote), 0);
}

TEST(MarcGridEditing, WhereRowsAreAddedAndDeleted)
{
    // 1 leader, 2 200, 3 $a, 4 ???, 5 $a, 6 606, 7 $a
    const MarcGrid g = gridOf({leaderRow(), field(QStringLiteral("200")), sub(QStringLiteral("$a"), QString()),
                               field(QStringLiteral("???")), sub(QStringLiteral("$a"), QString()),
                               field(QStringLiteral("606")), sub(QStringLiteral("$a"), QString())});
    EXPECT_EQ(fieldInsertRow(g, 1), 2);
    EXPECT_EQ(fieldInsertRow(g, 3), 6);
    EXPECT_EQ(fieldInsertRow(g, 6), 8);
    EXPECT_EQ(fieldInsertRow(g, 7), 8);

    EXPECT_EQ(fieldRowOf(QStringLiteral("005记录版本")), (GridRow{QStringLiteral("记录版本"), QStringLiteral("005"), QString(), QString()}));
    EXPECT_EQ(fieldRowOf(QStringLiteral("???自定义")).subNote, QStringLiteral("指示符"));
    EXPECT_EQ(fieldRowOf(QStringLiteral("200题名")).subNote, QStringLiteral("指示符"));
    EXPECT_EQ(subfieldRowOf(QStringLiteral("$a 正题名")), (GridRow{QString(), QStringLiteral("$a"), QStringLiteral("正题名"), QString()}));

    struct Case {
        int row, first, count;
    } cases[] = {{1, 0, 0}, {2, 2, 4}, {3, 2, 4}, {4, 2, 4}, {7, 6, 2}};
    for (const Case &c : cases) {
        const RowSpan s = fieldToDelete(g, c.row);
        EXPECT_EQ(s.first, c.first) << c.row;
        EXPECT_EQ(s.count, c.count) << c.row;
    }
    EXPECT_EQ(gridMenuItems().size(), 11);
    EXPECT_EQ(gridMenuItems()[MenuDeleteField - 1], QStringLiteral("删除字段"));
}
