#include "admin/datainit.h"
#include "admin/ui/xtszmainfrm.h"
#include "common/schema.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QAction>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

class DataInitTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connect();
        exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES ('三楼书库'), ('二楼书库')"));
        exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('学生')"));
        exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('一班')"));
        exec(QStringLiteral("INSERT INTO wxlx (docclass) VALUES ('图书')"));
        exec(QStringLiteral("INSERT INTO cck (measure) VALUES ('26cm')"));
        exec(QStringLiteral("INSERT INTO global (type, code) VALUES ('language', '英语')"));
        exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES ('clerk', '')"));
        exec(QStringLiteral("UPDATE global SET code = '57' WHERE type IN ('zskid', 'cgkbatch')"));
        m_systemPassword = scalar(QStringLiteral("SELECT password FROM LibUse WHERE username = 'system'")).toString();
    }

    int rows(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // The rows that data initialisation must leave alone, and the ones it clears.
    void expectUntouched()
    {
        EXPECT_EQ(rows(QStringLiteral("czk")), 2);
        EXPECT_EQ(rows(QStringLiteral("dzlx")), 1);
        EXPECT_EQ(rows(QStringLiteral("LibUse")), 2);
        EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'")).toString(), QStringLiteral("57"));
    }

    QString m_systemPassword;
};

TEST_P(DataInitTest, ThreeYesesEmptyTheWorkingDataAndKeepTheLists)
{
    XtszMainFrm main;
    fakeUi().answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    main.findChild<QAction *>(QStringLiteral("mnuDataInit"))->trigger();
    ASSERT_EQ(fakeUi().messages.size(), 4u);
    EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QStringLiteral("危险操作！！！该操作删除的数据将不可恢复！！！\n")));
    EXPECT_TRUE(fakeUi().messages[2].text.endsWith(QStringLiteral("\n\n您确信要继续本操作吗？（Y/N）")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fakeUi().messages[i].buttons, MsgButtons::YesNo);
        EXPECT_EQ(fakeUi().messages[i].icon, MsgIcon::Critical);
        EXPECT_EQ(fakeUi().messages[i].defaultButton, MsgDefault::Second);
    }
    EXPECT_EQ(fakeUi().messages[3].text, QStringLiteral("初始化成功"));
    EXPECT_EQ(fakeUi().messages[3].title, QStringLiteral("操作提示"));

    for (const QString &table : dataInitTables())
        EXPECT_EQ(rows(table), 0) << table.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT username FROM LibUse")).toString(), QStringLiteral("system"));
    EXPECT_EQ(rows(QStringLiteral("LibUse")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT password FROM LibUse")).toString(), m_systemPassword);
    for (const QString &type : DataInitialiser::counterTypes())
        EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = ?"), {type}).toString(),
                  QStringLiteral("1"))
            << type.toStdString();
    EXPECT_EQ(rows(QStringLiteral("wxlx")), 1);
    EXPECT_EQ(rows(QStringLiteral("cck")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'language'")).toString(), QStringLiteral("英语"));

    // The identity numbering of an emptied table starts again.
    exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES ('一楼')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT czkid FROM czk")).toInt(), 1);

    // A run on an empty database succeeds as well.
    fakeUi().messages.clear();
    fakeUi().answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    main.toolbarButton(9)->trigger();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("初始化成功"));
}

TEST_P(DataInitTest, NoToAnyQuestionChangesNothing)
{
    XtszMainFrm main;
    for (int yeses = 0; yeses < 3; ++yeses) {
        fakeUi().messages.clear();
        fakeUi().answers.assign(size_t(yeses), MsgResult::Yes);
        fakeUi().answers.push_back(MsgResult::No);
        main.DataInit_Click();
        EXPECT_EQ(fakeUi().messages.size(), size_t(yeses + 1));
        expectUntouched();
    }
}

TEST_P(DataInitTest, MissingTableFailsTheWholeRun)
{
    exec(QStringLiteral("DROP TABLE yjxwen"));
    XtszMainFrm main;
    fakeUi().answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    main.DataInit_Click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("初始化失败！"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    expectUntouched();
    EXPECT_EQ(rows(QStringLiteral("dzdw")), 1);

    Connection conn = connect();
    DataInitialiser init(conn);
    const int result = init.run();
    EXPECT_NE(result, 0);
    EXPECT_NE(result, -1);
    EXPECT_FALSE(init.errorText().isEmpty());
}

KORVEL_DB_TESTS(DataInitTest);
