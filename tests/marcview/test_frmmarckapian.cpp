#include "marcview/cardlayout.h"
#include "marcview/ui/frmmarckapian.h"
#include "marctestutil.h"
#include "support/fakeui.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeySequence>

using namespace korvel;
using korvel::test::fakeUi;
using korvel::test::gbkField;

namespace {

QByteArray sampleRecord()
{
    return korvel::test::writeFields({gbkField("200", {{'a', QStringLiteral("中国")}, {'f', QStringLiteral("编委会")}}, "1 "),
                                      gbkField("010", {{'a', QStringLiteral("7-5000-0001-1")}, {'d', QStringLiteral("25.5")}})});
}

QPushButton *button(FrmMarcKaPian &f, int i)
{
    return f.findChild<QPushButton *>(QStringLiteral("cmdclick_%1").arg(i));
}

QString boxText(FrmMarcKaPian &f)
{
    return f.findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText();
}

} // namespace

TEST(FrmMarcKaPian, BuildsDifferInCaptionAndButtons)
{
    struct Build {
        CardProgram program;
        const char *caption;
        QStringList buttons; // cmdclick_0 … cmdclick_3, "" where the build has none
    };
    const Build builds[] = {
        {CardProgram::CatDesk, "阅读MARC数据", {"&B marc格式", "&K 卡片式", "", "&Q 返回"}},
        {CardProgram::RecDesk, "MARC数据阅读1器", {"&B 标准式", "&K 卡片式", "", "&Q 返回"}},
        {CardProgram::BuyDesk, "阅读MARC数据", {"&B 标准式", "&K 卡片式", "&Z 字段式", "&Q 返回"}},
    };
    for (const Build &b : builds) {
        FrmMarcKaPian f(b.program);
        EXPECT_EQ(f.objectName(), QStringLiteral("frmMarcKaPian"));
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(b.caption));
        for (int i = 0; i < 4; ++i) {
            QPushButton *btn = button(f, i);
            EXPECT_EQ(btn ? btn->text() : QString(), b.buttons[i]) << i;
        }
    }
}

TEST(FrmMarcKaPian, OpensWithTheViewCallersAskFor)
{
    const QByteArray record = sampleRecord();
    const QString cardText = CardBuilder(CardProgram::CatDesk).kapianyuedu(record).text;
    for (const char *select : {"标准", "卡片", "", "其他"}) {
        FrmMarcKaPian f(CardProgram::CatDesk);
        f.MarcShuju = record;
        f.varSelect = QString::fromUtf8(select);
        f.show();
        const bool raw = qstrcmp(select, "标准") == 0;
        EXPECT_EQ(f.shownText(), raw ? marcRawText(record) : cardText) << select;
        // The separators reach the raw view unchanged.
        if (raw)
            EXPECT_TRUE(boxText(f).contains(QChar(0x1F)));
    }
    // CatDesk's "&B marc格式" shows the raw record; "&Q 返回" closes.
    FrmMarcKaPian f(CardProgram::CatDesk);
    f.MarcShuju = record;
    f.show();
    EXPECT_TRUE(f.shownText().contains(QStringLiteral("ISBN 7-5000-0001-1:￥25.5")));
    EXPECT_EQ(button(f, 0)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));
    button(f, 0)->click();
    EXPECT_EQ(f.shownText(), marcRawText(record));
    button(f, 1)->click();
    EXPECT_EQ(f.shownText(), cardText);
    button(f, 3)->click();
    EXPECT_FALSE(f.isVisible());
}

TEST(FrmMarcKaPian, FieldListAndBadDirectoryInBuyDesk)
{
    const QByteArray record = sampleRecord();
    FrmMarcKaPian f(CardProgram::BuyDesk);
    f.MarcShuju = record;
    f.varSelect = QStringLiteral("标准");
    f.show();
    EXPECT_EQ(button(f, 2)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Z));
    button(f, 2)->click();
    EXPECT_EQ(f.shownText(), *marcFieldList(record));
    const QString list = f.shownText();
    button(f, 0)->click();
    button(f, 1)->click();
    button(f, 2)->click();
    EXPECT_EQ(f.shownText(), list); // the views come out the same each time

    // A 13-character directory: the message without a title of its own, the box unchanged.
    f.MarcShuju = record.left(24) + "2000011000001" + record.mid(36);
    button(f, 2)->click();
    button(f, 1)->click();
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    for (const auto &m : fakeUi().messages) {
        EXPECT_EQ(m.text, QStringLiteral("地址目次区数据出现错误，校验失败！"));
        EXPECT_TRUE(m.title.isEmpty());
        EXPECT_EQ(m.icon, MsgIcon::None);
    }
    EXPECT_EQ(f.shownText(), list);
    EXPECT_EQ(boxText(f), QString(list).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST(FrmMarcKaPian, TitleMessagesShowWhileTheCardIsBuilt)
{
    FrmMarcKaPian f(CardProgram::RecDesk);
    f.MarcShuju = korvel::test::writeFields({gbkField("200", {{'g', QStringLiteral("译")}, {'a', QStringLiteral("书")}})});
    f.show();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("本条记录缺少题名，无法正常显示！")});
    EXPECT_TRUE(f.shownText().startsWith(QStringLiteral("\r\n\r\n  译，书")));
}
