#include "marcview/cardbuilder.h"
#include "marcview/cardlayout.h"
#include "marctestutil.h"
#include "support/charsetcases.h"

using namespace korvel;
using korvel::test::gbkField;
using korvel::test::writeFields;

namespace {

const QString crlf = QStringLiteral("\r\n");

QString card(const QByteArray &record, CardProgram program = CardProgram::RecDesk)
{
    const CardResult r = CardBuilder(program).kapianyuedu(record);
    EXPECT_FALSE(r.badDirectory);
    return r.text;
}

QString tracingLine(const QString &cardText) { return cardText.split(crlf).last(); }

marc::Field subject(const char *tag, const QString &a) { return gbkField(tag, {{'a', a}}); }

} // namespace

TEST(CardBuilder, WorkedExampleGivesItsNineLines)
{
    const QByteArray record = writeFields({
        gbkField("200", {{'a', QStringLiteral("中国通史")}, {'f', QStringLiteral("范文澜著")}}, "1 "),
        gbkField("205", {{'a', QStringLiteral("第2版")}}),
        gbkField("210", {{'a', QStringLiteral("北京")}, {'c', QStringLiteral("人民出版社")}, {'d', QStringLiteral("2003")}}),
        gbkField("215", {{'a', QStringLiteral("350")}, {'d', QStringLiteral("21cm")}}),
        gbkField("225", {{'a', QStringLiteral("历史丛书")}}, "2 "),
        gbkField("300", {{'a', QStringLiteral("据1949年版重印")}}),
        gbkField("314", {{'a', QStringLiteral("范文澜主编")}}),
        gbkField("010", {{'a', QStringLiteral("7-01-000001-1")}, {'d', QStringLiteral("CNY25.00")}}),
        subject("606", QStringLiteral("中国历史")),
        subject("606", QStringLiteral("通史")),
        subject("701", QStringLiteral("范文澜")),
        subject("690", QStringLiteral("K20")),
    });
    const QStringList expected = {
        QString(),
        QString(),
        QStringLiteral("  中国通史／范文澜著·—第2版·—北京：人民出版社，2003"),
        QStringLiteral("  350；21cm·—（历史丛书）"),
        QString(),
        QStringLiteral("  据1949年版重印·—范文澜主编"),
        QStringLiteral("  ISBN 7-01-000001-1:CNY25.00"),
        QString(),
        QStringLiteral("  Ⅰ.①中···②历···Ⅱ.范···Ⅲ.①中国历史 ②通史 Ⅳ.K20"),
    };
    EXPECT_EQ(card(record), expected.join(crlf));
    // CatDesk's build differs only in its formatters' literals.
    QStringList cat = expected;
    cat[3] = QStringLiteral("  350页；21cm·—（历史丛书）");
    cat[6] = QStringLiteral("  ISBN 7-01-000001-1:￥CNY25.00");
    EXPECT_EQ(card(record, CardProgram::CatDesk), cat.join(crlf));
}

TEST(CardBuilder, ChineseTitleStillCutsLaterFieldsAtGbkBytes)
{
    const QByteArray record = korvel::test::marcFixture(QStringLiteral("chinese-title.iso"));
    EXPECT_EQ(card(record), crlf + crlf + QStringLiteral("  中文题名／张三著·—北京：中华书局，2003") + crlf
                                + QStringLiteral("  300；26cm") + crlf + crlf + QStringLiteral("  ") + crlf + crlf
                                + QStringLiteral("  Ⅰ.中··· "));
}

TEST(CardBuilder, TracingGroupsNumberOnlyNonEmptyItemsUpToTen)
{
    QList<marc::Field> fields = {gbkField("200", {{'a', QStringLiteral("题名")}})};
    fields << subject("606", QString()); // not shown, not counted
    for (int i = 1; i <= 12; ++i)
        fields << subject("606", QStringLiteral("s%1").arg(i));
    fields << subject("600", QStringLiteral("人物")) // listed after the 606 fields, shown first
           << subject("690", QStringLiteral("K22")) << gbkField("686", {{'a', QStringLiteral("K20")}, {'a', QStringLiteral("K21")}})
           << subject("702", QStringLiteral("Li Si")) << subject("701", QStringLiteral("张三"));
    const QString line = tracingLine(card(writeFields(fields)));
    EXPECT_EQ(line, QStringLiteral("  Ⅰ.题···Ⅱ.①张··· ②L···Ⅲ.①人物 ②s1③s2④s3⑤s4⑥s5⑦s6⑧s7⑨s8⑩s9 Ⅳ.①K20,K21 ②K22"));

    // One item of a group has no number.
    const QString single = tracingLine(card(writeFields({gbkField("200", {{'a', QStringLiteral("题名")}}),
                                                          subject("606", QStringLiteral("历史"))})));
    EXPECT_EQ(single, QStringLiteral("  Ⅰ.题···Ⅲ.历史 "));
}

TEST(CardBuilder, RepeatedFieldsAndParagraphBreaks)
{
    // Two 200: the later one counts. Three 205 join with "；". Notes without 010.
    const QByteArray record = writeFields({
        gbkField("200", {{'a', QStringLiteral("甲")}}),
        gbkField("205", {{'a', QStringLiteral("r1")}}),
        gbkField("200", {{'a', QStringLiteral("乙书")}}),
        gbkField("205", {{'a', QStringLiteral("r2")}}),
        gbkField("205", {{'a', QStringLiteral("r3")}}),
        gbkField("324", {{'a', QStringLiteral("n2")}}),
        gbkField("300", {{'a', QStringLiteral("n1")}}),
        gbkField("230", {{'a', QStringLiteral("e1")}}),
        gbkField("230", {{'a', QStringLiteral("e2")}}),
    });
    EXPECT_EQ(card(record), crlf + crlf + QStringLiteral("  乙书·—r1；·—r2；·—r3·—e1；e2") + crlf + crlf
                                + QStringLiteral("  n1·—n2") + crlf + crlf + QStringLiteral("  ") + crlf + crlf
                                + QStringLiteral("  Ⅰ.乙··· "));
}

TEST(CardBuilder, MissingTitleAndBadDirectory)
{
    const CardBuilder builder;
    // Many fields but no 200: only the missing-title text.
    const QByteArray noTitle = writeFields({subject("606", QStringLiteral("历史")), subject("300", QStringLiteral("注")),
                                            gbkField("010", {{'a', QStringLiteral("7-1")}})});
    EXPECT_EQ(builder.kapianyuedu(noTitle).text, QStringLiteral("没有正题名,无法显示卡片!"));
    // A 200 whose title area is empty counts as none; its message is still reported.
    const CardResult emptyTitle = builder.kapianyuedu(writeFields({gbkField("200", {{'f', QStringLiteral("著者")}})}));
    EXPECT_EQ(emptyTitle.text, QStringLiteral("没有正题名,无法显示卡片!"));
    EXPECT_EQ(emptyTitle.messages, QStringList{QStringLiteral("本条记录缺少题名，无法正常显示！")});
    // An empty directory: the first field terminator is byte 25.
    EXPECT_EQ(builder.kapianyuedu("00026nam  2200025   450 \x1E\x1D").text,
              QStringLiteral("没有正题名,无法显示卡片!"));
    // A 13-character directory.
    const QByteArray good = writeFields({gbkField("200", {{'a', QStringLiteral("题名")}})});
    const QByteArray bad13 = good.left(24) + "2000011000001" + good.mid(36);
    EXPECT_TRUE(builder.kapianyuedu(bad13).badDirectory);
    EXPECT_FALSE(marcFieldList(bad13));
}

TEST(CardBuilder, MalformedRecordsNeverCrash)
{
    const QByteArray good = writeFields({gbkField("200", {{'a', QStringLiteral("题名")}}), subject("606", QStringLiteral("史"))});
    QByteArray pastEnd = good;
    pastEnd.replace(36 + 7, 5, "99999"); // the 606 entry points past the end: its routine gets ""
    QByteArray negative = good;
    negative.replace(36 + 3, 4, "-005");
    QByteArray baseHuge = good;
    baseHuge.replace(12, 5, "99999");
    QByteArray baseText = good;
    baseText.replace(12, 5, "ab c ");
    QByteArray chopped = good.left(40);
    struct Case {
        const char *name;
        QByteArray bytes;
        bool badDirectory;
        const char *text;
    };
    const Case cases[] = {
        {"empty", QByteArray(), true, ""},
        {"24 bytes", good.left(24), true, ""},
        {"no field terminator", good.left(30), true, ""},
        {"terminator inside the leader", "00010\x1E" + good.mid(6), true, ""},
        {"base address not a number", baseText, true, ""},
        {"entry past the end", pastEnd, false, "  Ⅰ.题··· "},
        {"negative length", negative, false, "  Ⅰ.题··· "},
        {"base address past the end", baseHuge, false, "没有正题名,无法显示卡片!"},
        {"record cut short", chopped, true, ""},
    };
    for (const Case &c : cases) {
        for (CardProgram p : {CardProgram::CatDesk, CardProgram::RecDesk, CardProgram::BuyDesk}) {
            const CardResult r = CardBuilder(p).kapianyuedu(c.bytes);
            EXPECT_EQ(r.badDirectory, c.badDirectory) << c.name;
            if (!c.badDirectory)
                EXPECT_EQ(tracingLine(r.text), QString::fromUtf8(c.text)) << c.name;
        }
        marcFieldList(c.bytes); // must not crash either
    }
}

TEST(CardBuilder, RecordsBeyondSixteenBitOffsetsStillShow)
{
    // 3,000 fields: the directory ends past byte 32767 and so does the base address.
    QList<marc::Field> fields = {gbkField("200", {{'a', QStringLiteral("大")}})};
    for (int i = 0; i < 3000; ++i)
        fields << subject("606", QStringLiteral("s"));
    const QByteArray record = writeFields(fields);
    ASSERT_GT(record.mid(12, 5).toInt(), 32767);
    const QString line = tracingLine(card(record));
    EXPECT_TRUE(line.startsWith(QStringLiteral("  Ⅰ.大···Ⅲ.①s ②s③s"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("⑩s "))) << line.toStdString();
}

TEST(FieldList, OneLinePerEntryWithSeparatorsShown)
{
    QByteArray record = writeFields({marc::Field{"001", "QV1", {}, {}},
                                     gbkField("200", {{'a', QStringLiteral("中国")}, {'f', QStringLiteral("编委会")}}, "1 ")});
    const std::optional<QString> list = marcFieldList(record);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QString::fromLatin1(record.left(24)) + crlf + QStringLiteral("001QV1") + crlf
                         + QStringLiteral("2001 $a中国$f编委会") + crlf);
    // A stray field terminator inside a field's data shows as "@".
    record.replace(record.indexOf("\x1F" "f"), 1, "\x1E");
    EXPECT_TRUE(marcFieldList(record)->contains(QStringLiteral("$a中国@f编委会")));

    // A MARC 21 record's letters are read in the coding its leader declares:
    // MARC-8 when blank ("e" after its combining circumflex), UTF-8 for "a".
    const QString title = QStringLiteral("Bohême 中国");
    for (const auto &[leader, bytes] : {std::pair{QByteArray("00000nam  2200000 a 4500"),
                                                  marc::encodeText(title, marc::Encoding::Marc8)},
                                        std::pair{QByteArray("00000nam a2200000 a 4500"), title.toUtf8()}}) {
        marc::Record r;
        r.leader = leader;
        r.addField("245", {{'a', bytes}}, "10");
        const QByteArray written = marc::writeRecord(r);
        const std::optional<QString> marc21 = marcFieldList(written);
        ASSERT_TRUE(marc21);
        EXPECT_TRUE(marc21->contains(QStringLiteral("24510$a") + title)) << marc21->toStdString();
        // The raw view reads it the same way, separators and all.
        EXPECT_TRUE(marcRawText(written).contains(QStringLiteral("10\x1F" "a") + title)) << leader.constData();
    }
}

// Every way a record declares its character set, in the card view: the raw
// record, the field list and the card read the title in the set declared;
// the card of a MARC 21 record says it is one, never "no title".
TEST(CardBuilder, EachCharsetDeclarationShowsItsTitle)
{
    for (const korvel::test::CharsetCase &c : korvel::test::charsetCases()) {
        SCOPED_TRACE(c.name);
        const QString tag = c.format == marc::Format::Cnmarc ? QStringLiteral("200") : QStringLiteral("245");
        const QString indicators = c.format == marc::Format::Cnmarc ? QStringLiteral("1 ") : QStringLiteral("10");
        EXPECT_TRUE(marcRawText(c.bytes).contains(QStringLiteral("\x1F" "a") + c.title));
        const std::optional<QString> list = marcFieldList(c.bytes);
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->split(crlf).contains(tag + indicators + QStringLiteral("$a") + c.title +
                                               (c.format == marc::Format::Cnmarc ? QStringLiteral("$f张三")
                                                                                 : QString())))
            << list->toStdString();
        if (c.format == marc::Format::Cnmarc)
            EXPECT_TRUE(card(c.bytes).contains(QStringLiteral("  ") + c.title + QStringLiteral("／张三")))
                << card(c.bytes).toStdString();
        else
            EXPECT_EQ(card(c.bytes), QStringLiteral("这是一条MARC 21格式的记录，卡片式只能显示CNMARC记录。"));
    }
}
