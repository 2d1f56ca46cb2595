// The remote server list: its checks, the protected passwords, the built-in
// entry, and the list form's saves and deletes.
#include "cataloguing/copycat/serverlist.h"
#include "cataloguing/copycat/ui/dataserver.h"
#include "common/protect.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/twodesks.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

TEST(ServerListRules, CheckServerInputNormalisesAndRefuses)
{
    struct Case {
        QStringList typed;        // name, databases, host, port
        const char *message;      // nullptr: accepted
        int field;
        QStringList normalised;   // name, databases, host, port after the check
    };
    const Case cases[] = {
        {{"ZTest", "", "10.0.0.1", ""}, nullptr, 0, {"ztest", "Default", "10.0.0.1", "210"}},
        {{"国图 A", "UCS01,B", "z.example.org", "2100"}, nullptr, 0, {"国图 a", "UCS01,B", "z.example.org", "2100"}},
        {{"  ", "x", "10.0.0.1", "210"}, "结点名称不允许为空！", 0, {"  ", "x", "10.0.0.1", "210"}},
        {{"a", "", " ", "210"}, "IP地址不允许为空！", 2, {"a", "Default", " ", "210"}},
        {{"a", "d", "localhost", "210"}, "IP地址无效！", 2, {"a", "d", "localhost", "210"}},
        {{"a", "d", "example.org", "210"}, "IP地址无效！", 2, {"a", "d", "example.org", "210"}},
        {{"a", "d", "10.0.0.1", "ab"}, "端口号应该为数值！", 3, {"a", "d", "10.0.0.1", "ab"}},
    };
    for (const Case &c : cases) {
        QStringList fields = c.typed;
        fields << QStringLiteral("user") << QStringLiteral("pw");
        int field = -1;
        QString message;
        const bool ok = ServerList::checkServerInput(fields, &field, &message);
        const std::string label = c.typed.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ok, c.message == nullptr) << label;
        if (c.message) {
            EXPECT_EQ(message, QString::fromUtf8(c.message)) << label;
            EXPECT_EQ(field, c.field) << label;
        }
        EXPECT_EQ(fields.mid(0, 4), c.normalised) << label;
    }
}

TEST(ServerListRules, DatabaseNodesOfAnEntry)
{
    EXPECT_EQ(ServerList::databaseNames(QStringLiteral("a,,b")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(ServerList::databaseNames(QStringLiteral("Default")), QStringList{"Default"});
    const QList<RemoteServer> entries = ServerList::databaseEntries(
        {{QStringLiteral("s1"), QStringLiteral("x,y"), QStringLiteral("h"), QStringLiteral("210"), QStringLiteral("u"),
          QStringLiteral("p")},
         {QStringLiteral("s2"), QStringLiteral("z"), QStringLiteral("h2"), QStringLiteral("2100"), QString(), QString()}});
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].name, QStringLiteral("s1"));
    EXPECT_EQ(entries[1].database, QStringLiteral("y"));
    EXPECT_EQ(entries[1].password, QStringLiteral("p"));
    EXPECT_EQ(entries[2].host, QStringLiteral("h2"));
}

namespace {

class ServerListTest : public DbTest {
protected:
    QString stored(const QString &name)
    {
        return scalar(QStringLiteral("SELECT serverlogin FROM server WHERE servername = ?"), {name}).toString();
    }
    void type(dataServer &form, const QStringList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            form.Text1(i)->setText(values[i]);
    }
};

} // namespace

TEST_P(ServerListTest, BuiltInEntryIsThereAndPasswordsAreStoredProtected)
{
    Connection c = connect();
    ServerList list(c);
    QList<ServerEntry> all;
    ASSERT_TRUE(list.readAll(&all)) << list.errorText().toStdString();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, ServerList::builtInName());
    EXPECT_EQ(all[0].databases, QStringLiteral("qvKorvel"));
    EXPECT_EQ(all[0].port, QStringLiteral("2100"));

    ASSERT_TRUE(list.insert({QStringLiteral("s"), QStringLiteral("d"), QStringLiteral("1.2.3.4"), QStringLiteral("210"),
                             QStringLiteral("u"), QStringLiteral("geheim")}));
    EXPECT_TRUE(isProtected(stored(QStringLiteral("s"))));
    ServerEntry e;
    bool found = false;
    ASSERT_TRUE(list.read(QStringLiteral("s"), &e, &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(e.password, QStringLiteral("geheim"));

    // An older clear value is the password itself, and protected on the next save.
    exec(QStringLiteral("UPDATE server SET serverlogin = 'klar' WHERE servername = 's'"));
    ASSERT_TRUE(list.read(QStringLiteral("s"), &e, &found));
    EXPECT_EQ(e.password, QStringLiteral("klar"));
    bool written = false;
    ASSERT_TRUE(list.update(e, &written));
    EXPECT_TRUE(written);
    EXPECT_TRUE(isProtected(stored(QStringLiteral("s"))));
    e.name = QStringLiteral("gone");
    ASSERT_TRUE(list.update(e, &written));
    EXPECT_FALSE(written);

    // Without the installation's key the password cannot be read back.
    ASSERT_TRUE(QFile::remove(sharedKeyFile()));
    QStringList problems;
    ASSERT_TRUE(list.readAll(&all, &problems));
    EXPECT_EQ(all[1].password, QString());
    EXPECT_EQ(problems.size(), 1);
}

TEST_P(ServerListTest, SaveAddsListsAndEdits)
{
    dataServer form;
    ASSERT_EQ(form.List1()->count(), 1);
    EXPECT_FALSE(form.Text1(0)->isEnabled());
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(form.Text1(i)->isEnabled()) << i; // the built-in entry is read-only
    form.cmdSelect(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("不能删除青萝软件编目结点！"));

    struct Refused {
        QStringList typed;
        const char *message;
    };
    const Refused refused[] = {{{"n", "", "localhost", ""}, "IP地址无效！"},
                               {{"n", "", "10.0.0.1", "ab"}, "端口号应该为数值！"}};
    for (const Refused &r : refused) {
        form.cmdSelect(0)->click();
        type(form, r.typed);
        fakeUi().reset();
        form.cmdSelect(3)->click();
        EXPECT_EQ(fakeUi().texts(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(form.List1()->count(), 1);
    }

    form.cmdSelect(0)->click();
    type(form, {QStringLiteral("Neu"), QString(), QStringLiteral("10.0.0.1"), QString(), QString(), QStringLiteral("pw")});
    fakeUi().reset();
    form.cmdSelect(3)->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("参数增加成功！")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT serverdate FROM server WHERE servername = 'neu'")).toString(),
              QStringLiteral("Default"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT serversort FROM server WHERE servername = 'neu'")).toString(),
              QStringLiteral("210"));
    EXPECT_NE(stored(QStringLiteral("neu")), QStringLiteral("pw"));
    ASSERT_EQ(form.List1()->count(), 2);
    EXPECT_EQ(form.List1()->currentItem()->text(), QStringLiteral("neu"));
    EXPECT_FALSE(form.Text1(0)->isEnabled()); // edit mode
    EXPECT_EQ(form.Text1(5)->text(), QStringLiteral("pw"));

    // The same name again is refused before anything is written.
    form.cmdSelect(0)->click();
    type(form, {QStringLiteral("NEU"), QString(), QStringLiteral("10.0.0.2")});
    form.cmdSelect(3)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("输入的结点名称已经存在，请重新输入！"));

    // A name another desk took meanwhile, since the list was read or at the
    // moment of the save: nothing is listed, and the words are those of a
    // name the list knows.
    for (const char *name : {"other", "again"}) {
        form.cmdSelect(0)->click();
        type(form, {QString::fromLatin1(name), QString(), QStringLiteral("10.0.0.3")});
        fakeUi().reset();
        const auto takes = [name](Connection &c) {
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO server (servername, serverip) VALUES (?, '1.2.3.4')"),
                               {QString::fromLatin1(name)}));
        };
        if (QByteArray(name) == "other") {
            Connection c = connect();
            takes(c);
            form.cmdSelect(3)->click();
        } else {
            korvel::test::OtherDeskAt other(setting(), QStringLiteral("INSERT INTO server"), takes);
            form.cmdSelect(3)->click();
            EXPECT_TRUE(other.ran());
        }
        EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("输入的结点名称已经存在，请重新输入！")}) << name;
        EXPECT_EQ(form.List1()->count(), 2);
    }

    // Edit: a change is written; a row deleted meanwhile is not reported as saved.
    form.List1()->setCurrentRow(1);
    form.listClicked();
    form.Text1(2)->setText(QStringLiteral("10.0.0.9"));
    fakeUi().reset();
    form.cmdSelect(3)->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("参数修改成功！")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT serverip FROM server WHERE servername = 'neu'")).toString(),
              QStringLiteral("10.0.0.9"));
    exec(QStringLiteral("DELETE FROM server WHERE servername = 'neu'"));
    fakeUi().reset();
    form.cmdSelect(3)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_NE(fakeUi().lastText(), QStringLiteral("参数修改成功！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM server WHERE servername = 'neu'")).toInt(), 0);
}

TEST_P(ServerListTest, DeleteAsksAndClosingAsks)
{
    exec(QStringLiteral("INSERT INTO server (servername, serverdate, serverip, serversort) VALUES"
                        " ('z', 'd', '1.2.3.4', '210')"));
    dataServer form;
    ASSERT_EQ(form.List1()->count(), 2);
    form.List1()->setCurrentRow(1);
    form.listClicked();
    fakeUi().answers.push_back(MsgResult::No);
    form.cmdSelect(1)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("确定要删除结点【z】吗？"));
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM server")).toInt(), 2);

    // From the list's menu: 删除 is the third item.
    fakeUi().reset();
    fakeUi().menuAnswers.push_back(3);
    fakeUi().answers.push_back(MsgResult::Yes);
    emit form.List1()->customContextMenuRequested(QPoint(2, 2));
    ASSERT_EQ(fakeUi().menus.size(), 1u);
    EXPECT_EQ(fakeUi().menus[0], (QStringList{"测试连接", "-", "删除"}));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("参数删除成功！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM server")).toInt(), 1);
    ASSERT_EQ(form.List1()->count(), 1);
    EXPECT_EQ(form.Text1(0)->text(), ServerList::builtInName()); // the first entry shown again

    form.show();
    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::No);
    form.cmdSelect(4)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("确实要退出吗？"));
    EXPECT_TRUE(form.isVisible());
    fakeUi().answers.push_back(MsgResult::Yes);
    form.cmdSelect(4)->click();
    EXPECT_FALSE(form.isVisible());
}

KORVEL_DB_TESTS(ServerListTest);
