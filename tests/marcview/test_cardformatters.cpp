#include "marcview/cardformatters.h"

#include "support/qtprint.h"

#include <gtest/gtest.h>

using namespace korvel;

namespace {

enum class Fmt { F010, F200, F205, F206, F207, F208, F210, F215, F225, F327, F686, JoinA };

struct FormatterCase {
    CardProgram program;
    Fmt fmt;
    QString field; // "$" stands for 0x1F; the terminator is added unless `raw`
    QString expected;
    int messages = 0;
    bool raw = false;
};

QString run(const FormatterCase &c, QStringList *messages)
{
    QString field = c.field;
    field.replace(u'$', QChar(0x1F));
    if (!c.raw)
        field += QChar(0x1E);
    const CardFormatters f(c.program);
    switch (c.fmt) {
    case Fmt::F010: return f.Kapian010(field);
    case Fmt::F200: return f.Kapian200(field, messages);
    case Fmt::F205: return f.Kapian205(field);
    case Fmt::F206: return f.Kapian206(field);
    case Fmt::F207: return f.Kapian207(field);
    case Fmt::F208: return f.Kapian208(field);
    case Fmt::F210: return f.Kapian210(field);
    case Fmt::F215: return f.Kapian215(field);
    case Fmt::F225: return f.Kapian225(field);
    case Fmt::F327: return f.Kapian327(field);
    case Fmt::F686: return f.Kapian686(field);
    case Fmt::JoinA: return zdxsKaPian::JoinSubfieldA(field);
    }
    return QString();
}

const CardProgram Cat = CardProgram::CatDesk;
const CardProgram Rec = CardProgram::RecDesk;
const CardProgram Buy = CardProgram::BuyDesk;
const QString crlf = QStringLiteral("\r\n");

} // namespace

TEST(CardFormatters, TableOfCases)
{
    const FormatterCase cases[] = {
        // 010: ISBN, qualification, price (":" or CatDesk's ":￥"), invalid ISBN
        {Rec, Fmt::F010, "  $ax$by$dz", "ISBN x（y）:z"},
        {Buy, Fmt::F010, "  $ax$by$dz", "ISBN x（y）:z"},
        {Cat, Fmt::F010, "  $ax$by$dz", "ISBN x（y）:￥z"},
        {Rec, Fmt::F010, "  $ax$ay", "ISBN x" + crlf + "  ISBN y"},
        {Rec, Fmt::F010, "  $zw", "无效的ISBN:w"},
        {Rec, Fmt::F010, "  $ax$zw", "ISBN x" + crlf + "  无效的ISBN:w"},
        {Rec, Fmt::F010, "  $by", "（y）"},
        {Rec, Fmt::F010, "  $a x ", "ISBN  x"},
        // 200: title area; $f or $g before any title text gives the message
        {Rec, Fmt::F200, "1 $ax$ey$fz", "x：y／z"},
        {Rec, Fmt::F200, "1 $fz$ax", "x", 1},
        {Rec, Fmt::F200, "1 $gz$ax", "z，x", 1},
        {Rec, Fmt::F200, "1 $ax$gz", "x；z"},
        {Rec, Fmt::F200, "1 $fz$gy", "y", 2},
        {Rec, Fmt::F200, "1 $ax$cy$dz$hw$iv$vu", "x，y＝z·w，v．u"},
        {Rec, Fmt::F200, "1 $a$cy", "y"},
        {Rec, Fmt::F200, "1 $Ax$bq", ""},
        // 205 to 208
        {Rec, Fmt::F205, "  $fy", ""},
        {Rec, Fmt::F205, "  $ax$fy$fz", "·—x,y；z"},
        {Rec, Fmt::F205, "  $ax$aw", "·—w"},
        {Rec, Fmt::F206, "  $ax$ay$az", "·—x、y、z"},
        {Rec, Fmt::F206, "  $b", ""},
        {Rec, Fmt::F207, "  $ax$ay$az", "·—x、y、z"},
        {Rec, Fmt::F208, "  $ax$dy$dz", "·—x=y=z"},
        {Rec, Fmt::F208, "  $dy", ""},
        // 210: $b opens fullwidth and closes ASCII; manufacture in brackets
        {Rec, Fmt::F210, "  $cx", "·—：x"},
        {Rec, Fmt::F210, "  $ax$cy$dz$ew", "·—x：y，z（w）"},
        {Rec, Fmt::F210, "  $ax$ay$bq", "·—x；y（q)"},
        {Rec, Fmt::F210, "  $ex$fy$gz$hw", "·—（x,y：z，w）"},
        {Rec, Fmt::F210, "  ", "·—"},
        {Rec, Fmt::F210, "x", "·—", 0, true},
        {Rec, Fmt::F210, "", "", 0, true},
        // 215: always on a new line; CatDesk adds 页 to each $a
        {Rec, Fmt::F215, "  $dx", crlf + "  ；x"},
        {Rec, Fmt::F215, "  $ax", crlf + "  x"},
        {Cat, Fmt::F215, "  $ax", crlf + "  x页"},
        {Cat, Fmt::F215, "  $ax$ay", crlf + "  x页、y页"},
        {Rec, Fmt::F215, "  $ax$cy$cz$dw$dv$eu", crlf + "  x：z；w、v+u"},
        {Rec, Fmt::F215, "  $b", ""},
        // 225: a leading $f is dropped without a message
        {Rec, Fmt::F225, "  $fx$ay", "y"},
        {Rec, Fmt::F225, "  $ay$fx$vz$xw", "y／x；z，w"},
        {Rec, Fmt::F225, "  $ay$dx$ez$hw$iv", "y＝x：z·w，v"},
        // 327, 686, and the $a joiner (not trimmed)
        {Rec, Fmt::F327, "  $ax$ay", "x·—y"},
        {Rec, Fmt::F686, "  $ax$ay", "x,y"},
        {Rec, Fmt::JoinA, "  $ax$by$az", "x 、z"},
        {Rec, Fmt::JoinA, "  $by", ""},
        {Rec, Fmt::JoinA, "  $a x ", " x "},
        // the walk: two delimiters in a row, a delimiter last, one character, empty text
        {Rec, Fmt::JoinA, "  $$ax", "x"},
        {Rec, Fmt::JoinA, "  $ax$", "x"},
        {Rec, Fmt::JoinA, "  $ax$ay", "x 、", 0, true}, // the last character is dropped whatever it is
        {Rec, Fmt::F010, "x", "", 0, true},
        {Rec, Fmt::F200, "", "", 0, true},
    };
    for (const FormatterCase &c : cases) {
        QStringList messages;
        const QString got = run(c, &messages);
        const std::string where = QStringLiteral("%1 on %2").arg(int(c.fmt)).arg(c.field).toStdString();
        EXPECT_EQ(got, c.expected) << where;
        EXPECT_EQ(messages.size(), c.messages) << where;
        for (const QString &m : messages)
            EXPECT_EQ(m, QStringLiteral("本条记录缺少题名，无法正常显示！"));
        EXPECT_EQ(run(c, nullptr), got) << "a second call differs: " << where;
    }
}
