#include "admin/ui/systemzladdfrm.h"
#include "admin/ui/systemzlfrm.h"
#include "admin/ui/xtszmainfrm.h"
#include "common/codetables.h"
#include "support/connectionbox.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/listdeleterace.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

// Types each value into the entry dialog and saves it, then closes the dialog.
std::function<int(QDialog *)> typeAndSave(QStringList values)
{
    return [values](QDialog *d) {
        for (const QString &v : values) {
            d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(v);
            d->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
        }
        d->findChild<QPushButton *>(QStringLiteral("Command1_1"))->click();
        return d->result();
    };
}

QStringList column(SystemZLfrm *list, int c)
{
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << (list->grid()->item(r, c) ? list->grid()->item(r, c)->text() : QString());
    return out;
}

void press(SystemZLfrm *list, int i)
{
    list->findChild<QPushButton *>(QStringLiteral("Command1_%1").arg(i))->click();
}

} // namespace

class BasicDataTest : public DbTest {};

TEST_P(BasicDataTest, LocationsAddRefuseTwiceEditAndDelete)
{
    XtszMainFrm main;
    SystemZLfrm *list = main.showBasicData(QStringLiteral("馆藏地址"));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("基本资料->馆藏地址"));
    EXPECT_EQ(column(list, 0), QStringList{QString()});   // one empty, unnumbered row

    fakeUi().dialogHandlers[QStringLiteral("systemZLaddfrm")] =
        typeAndSave({QStringLiteral(" 三楼书库 "), QStringLiteral("三楼书库"), QStringLiteral("二楼书库"),
                     QStringLiteral("  ")});
    press(list, 0);
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("馆藏地址名称'三楼书库'已经存在。"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(fakeUi().messages[1].text, QStringLiteral("无效‘馆藏地址‘名称，取消该操作。"));
    EXPECT_EQ(column(list, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(list, 1), (QStringList{QStringLiteral("三楼书库"), QStringLiteral("二楼书库")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM czk")).toInt(), 2);

    // Edit the first row to a value with an apostrophe; the dialog turns to adding.
    list->grid()->setCurrentCell(0, 1);
    fakeUi().messages.clear();
    QString captionAfter;
    fakeUi().dialogHandlers[QStringLiteral("systemZLaddfrm")] = [&](QDialog *d) {
        auto *dlg = static_cast<SystemZLaddfrm *>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("馆藏地址->修改"));
        EXPECT_EQ(dlg->text()->text(), QStringLiteral("三楼书库"));
        dlg->text()->setText(QStringLiteral("O'Hara室"));
        dlg->Command1_0_Click();
        captionAfter = d->windowTitle();
        return 0;
    };
    press(list, 2);
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(captionAfter, QStringLiteral("馆藏地址->增加"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM czk WHERE bookplace = ?"), {QStringLiteral("O'Hara室")})
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM czk WHERE bookplace = ?"), {QStringLiteral("三楼书库")})
                  .toInt(),
              0);

    // Both rows selected: one question, both deleted, the empty row remains.
    list->grid()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    fakeUi().answers = {MsgResult::Yes};
    press(list, 1);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("是否确定删除所选的'馆藏地址'参数？"));
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::First);   // Yes stays preselected
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM czk")).toInt(), 0);
    EXPECT_EQ(column(list, 0), QStringList{QString()});
    press(list, 1);   // nothing to delete: no question
    EXPECT_EQ(fakeUi().messages.size(), 1u);
}

// Three rows of a list deleted, one statement each, while another desk
// deletes two of them first: the list says how many it deleted and that the
// others were gone, never that all went.
TEST_P(BasicDataTest, ADeleteMetByAnotherDesksDeleteSaysWhichRowsWereGone)
{
    const korvel::test::ListDeleteRace race{
        "馆藏地址",
        [this] {
            exec(QStringLiteral("DELETE FROM czk"));
            exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES ('一楼'), ('二楼'), ('三楼')"));
        },
        [] {
            auto main = std::make_shared<XtszMainFrm>();
            SystemZLfrm *list = main->showBasicData(QStringLiteral("馆藏地址"));
            list->grid()->setCurrentCell(0, 0);
            list->grid()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 1), true);
            return std::function<void()>([main, list] { press(list, 1); });
        },
        [](Connection &c) {
            CodeTables tables(c);
            DeletedRows done;
            for (const QString &place : {QStringLiteral("三楼"), QStringLiteral("二楼")})
                ++(tables.remove(CodeKind::Location, place) > 0 ? done.deleted : done.gone);
            return std::optional<DeletedRows>(done);
        },
        QStringLiteral("已删除1条记录；另有2条记录已经不存在（已在另一台电脑上删除）。"),
        QStringLiteral("操作提示"),
        [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM czk")).toInt(); },
        QStringLiteral("DELETE"),
        false,
    };
    korvel::test::expectSlowOrderWords(race, setting(), backend());
}

// A code list on a library it cannot reach: the connection-failure box.
TEST_P(BasicDataTest, AnUnreachableLibraryIsToldInTheConnectionFailureBox)
{
    exec(QStringLiteral("INSERT INTO global (type, code) VALUES ('language', '英语')"));
    XtszMainFrm main;
    SystemZLfrm *languages = main.showBasicData(QStringLiteral("语言种类"));
    languages->grid()->setCurrentCell(0, 0);
    // After the question whether to delete.
    korvel::test::expectEachLossInTheConnectionFailureBox(*this, [&] {
        fakeUi().answers = {MsgResult::Yes};
        press(languages, 1);
        EXPECT_EQ(fakeUi().messages.size(), 2u);
    }, 1);
}

TEST_P(BasicDataTest, DeletingRenumbersAndGlobalKindsStayApart)
{
    XtszMainFrm main;
    SystemZLfrm *languages = main.showBasicData(QStringLiteral("语言种类"));
    fakeUi().dialogHandlers[QStringLiteral("systemZLaddfrm")] =
        typeAndSave({QStringLiteral("英语"), QStringLiteral("日语"), QStringLiteral("法语")});
    press(languages, 0);

    // A second kind replaces the open list; the same text is a row of another type.
    SystemZLfrm *methods = main.showBasicData(QStringLiteral("采购方式"));
    EXPECT_EQ(main.findChild<QMdiArea *>()->subWindowList().size(), 2);   // the start-up picture and one list
    EXPECT_EQ(main.basicDataList(), methods);
    fakeUi().dialogHandlers[QStringLiteral("systemZLaddfrm")] = typeAndSave({QStringLiteral("英语")});
    press(methods, 0);
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE code = ?"), {QStringLiteral("英语")}).toInt(), 2);

    languages = main.showBasicData(QStringLiteral("语言种类"));
    EXPECT_EQ(column(languages, 1), (QStringList{QStringLiteral("英语"), QStringLiteral("日语"), QStringLiteral("法语")}));
    languages->grid()->setCurrentCell(1, 0);
    fakeUi().answers = {MsgResult::Yes};
    press(languages, 1);
    EXPECT_EQ(column(languages, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(languages, 1), (QStringList{QStringLiteral("英语"), QStringLiteral("法语")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'cgkcgff'")).toInt(), 1);

    // No to the question deletes nothing.
    fakeUi().answers = {MsgResult::No};
    press(languages, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'language'")).toInt(), 2);
}

KORVEL_DB_TESTS(BasicDataTest);
