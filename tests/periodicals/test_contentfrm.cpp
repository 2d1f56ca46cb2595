#include "periodicals/ui/contentfrm.h"
#include "common/ui/glistfrm.h"
#include "serialfixture.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korvel;
using namespace korvel::periodicals;
using korvel::test::fakeUi;

namespace {
enum { Title, Subject, Author, Memo };

QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
} // namespace

class ContentTest : public korvel::test::SerialTest {
protected:
    void addIssue(qint64 fkid, qint64 qkid, const QString &label)
    {
        exec(QStringLiteral("INSERT INTO qkfk (fkid, qkid, fks, fkcounts, ysdate, ysname, bookplace) "
                            "VALUES (?, ?, ?, 1, ?, 'li', '')"),
             {fkid, qkid, label, QDate(2024, 3, 1)});
    }
    static void chooseTitle(contentfrm &w, const QString &title)
    {
        w.box(Title)->setText(title);
        w.lookupTitle();
    }
};

TEST_P(ContentTest, ArticlesAreTypedOneAfterAnother)
{
    exec(QStringLiteral("DELETE FROM global WHERE type = 'wzid'"));
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"));
    addSubscription(2, QStringLiteral("空刊"), QStringLiteral("2024"));
    addIssue(12, 1, QStringLiteral("2"));
    addIssue(11, 1, QStringLiteral("1"));
    contentfrm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊目录管理(添加)"));
    EXPECT_EQ(w.issues()->count(), 0);

    // A title of this year without issues: refused, title and 目录 emptied.
    w.box(Subject)->setText(QStringLiteral("卷首语"));
    chooseTitle(w, QStringLiteral("空刊"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效‘期刊名称’，取消该操作。"));
    EXPECT_TRUE(w.box(Title)->text().isEmpty());
    EXPECT_TRUE(w.box(Subject)->text().isEmpty());

    chooseTitle(w, QStringLiteral("读者"));
    EXPECT_EQ(items(w.issues()), (QStringList{"1", "2"}));
    EXPECT_EQ(w.issues()->currentIndex(), -1);
    w.box(Subject)->setText(QStringLiteral("卷首语"));
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊验收‘期  数’输入不能为空。"));
    w.issues()->setCurrentIndex(1);
    w.sections()->setEditText(QStringLiteral("文苑"));
    ASSERT_TRUE(w.save(true));
    // Title, issue and section stay; the section is now in the list.
    EXPECT_EQ(w.box(Title)->text(), QStringLiteral("读者"));
    EXPECT_EQ(w.issues()->currentText(), QStringLiteral("2"));
    EXPECT_EQ(w.sections()->currentText(), QStringLiteral("文苑"));
    EXPECT_EQ(items(w.sections()), QStringList{QStringLiteral("文苑")});
    EXPECT_TRUE(w.box(Subject)->text().isEmpty());
    w.box(Subject)->setText(QStringLiteral("第二篇"));
    w.box(Author)->setText(QStringLiteral("王"));
    ASSERT_TRUE(w.save(false));
    EXPECT_EQ(w.doLeiBie(), QString());

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qkcontent WHERE fkid = 12")).toInt(), 2);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT author FROM qkcontent WHERE wzid = 1")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT memo FROM qkcontent WHERE wzid = 1")).isNull());
    EXPECT_EQ(text(QStringLiteral("SELECT author FROM qkcontent WHERE wzid = 2")), QStringLiteral("王"));
    EXPECT_EQ(text(QStringLiteral("SELECT code FROM global WHERE type = 'wzid'")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("SELECT memo FROM global WHERE type = 'wzid'")), QStringLiteral("文章ID号"));
}

TEST_P(ContentTest, TwoSubscriptionsOfATitleKeepTheirIssuesApart)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"));
    addSubscription(2, QStringLiteral("读者"), QStringLiteral("2024"));
    addIssue(11, 1, QStringLiteral("1"));
    addIssue(12, 2, QStringLiteral("1"));
    contentfrm w;
    chooseTitle(w, QStringLiteral("读者"));
    EXPECT_EQ(items(w.issues()), (QStringList{"1", "1"}));
    w.issues()->setCurrentIndex(1);
    w.box(Subject)->setText(QStringLiteral("目录"));
    ASSERT_TRUE(w.save(true));
    EXPECT_EQ(scalar(QStringLiteral("SELECT fkid FROM qkcontent")).toInt(), 12);

    // The issue removed meanwhile: the insert is refused and the input stays.
    exec(QStringLiteral("DELETE FROM qkfk WHERE fkid = 12"));
    w.box(Subject)->setText(QStringLiteral("再一篇"));
    EXPECT_FALSE(w.save(false));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("添加期刊目录失败，取消该操作。"));
    EXPECT_EQ(fakeUi().messages.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(w.box(Subject)->text(), QStringLiteral("再一篇"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qkcontent")).toInt(), 1);
}

TEST_P(ContentTest, EditingAnArticleThenAddingMore)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"));
    addIssue(11, 1, QStringLiteral("1"));
    addIssue(12, 1, QStringLiteral("2"));
    exec(QStringLiteral("INSERT INTO qkcontent (wzid, fkid, wztype, subject, author, memo) VALUES (5, 12, ?, ?, ?, ?)"),
         {QStringLiteral("文苑"), QStringLiteral("旧题"), QStringLiteral("李"), QStringLiteral("注")});
    contentfrm w(QStringLiteral("E"));
    w.setEditId(5);
    w.loadEditdata();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊目录管理(修改)"));
    EXPECT_EQ(items(w.issues()), QStringList{QStringLiteral("2")});
    EXPECT_FALSE(w.box(Title)->isEnabled());
    EXPECT_FALSE(w.issues()->isEnabled());
    w.show();
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F1, Qt::AltModifier);
    w.findChild<QToolButton *>(QStringLiteral("Command1"))->click();
    EXPECT_FALSE(w.findChild<gListfrm *>());

    w.box(Subject)->setText(QStringLiteral("新题"));
    w.box(Author)->clear();
    w.sections()->setEditText(QString());
    ASSERT_TRUE(w.save(true));
    EXPECT_EQ(text(QStringLiteral("SELECT subject FROM qkcontent WHERE wzid = 5")), QStringLiteral("新题"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT author FROM qkcontent WHERE wzid = 5")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT wztype FROM qkcontent WHERE wzid = 5")).isNull());
    EXPECT_EQ(w.doLeiBie(), QStringLiteral("A"));
    EXPECT_EQ(items(w.issues()), (QStringList{"1", "2"}));
    EXPECT_EQ(w.issues()->currentText(), QStringLiteral("2"));
    EXPECT_TRUE(w.box(Title)->isEnabled());

    // An article gone: the load says so; a failed update keeps the input.
    contentfrm gone(QStringLiteral("E"));
    gone.setEditId(99);
    gone.loadEditdata();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊目录修改错误，取消该操作。"));
    exec(QStringLiteral("DELETE FROM qkcontent"));
    contentfrm edit(QStringLiteral("E"));
    exec(QStringLiteral("INSERT INTO qkcontent (wzid, fkid, subject) VALUES (6, 11, 'y')"));
    edit.setEditId(6);
    edit.loadEditdata();
    exec(QStringLiteral("DELETE FROM qkcontent WHERE wzid = 6"));
    edit.box(Subject)->setText(QStringLiteral("改"));
    EXPECT_FALSE(edit.save(false));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊目录修改错误，取消该操作。"));
    EXPECT_EQ(edit.box(Subject)->text(), QStringLiteral("改"));
}

KORVEL_DB_TESTS(ContentTest);
