#include "periodicals/browsers.h"
#include "periodicals/browserreports.h"
#include "periodicals/ui/mainfrm.h"
#include "periodicals/ui/serialbrowsers.h"
#include "periodicals/ui/serialforms.h"
#include "periodicals/ui/writeofffrm.h"
#include "common/database.h"
#include "common/ui/report/reportprinter.h"
#include "support/connectionbox.h"
#include "support/documents.h"
#include "support/listdeleterace.h"
#include "serialfixture.h"

#include <QListWidget>
#include <QTemporaryDir>

using namespace korvel;
using namespace korvel::periodicals;
using korvel::test::fakeUi;

namespace {

QStringList column(const ReportData &d, const QString &field)
{
    QStringList out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << d.value(r, field).toString();
    return out;
}

QStringList gridKeys(const korvel::BrowseGrid *g)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->cellText(r, 0);
    return out;
}

} // namespace

class SerialBrowseTest : public korvel::test::SerialTest {
protected:
    void SetUp() override
    {
        SerialTest::SetUp();
        if (IsSkipped())
            return;
        conn = connect();
    }

    void addIssue(qint64 fkid, qint64 qkid, const QVariant &fks, int copies)
    {
        exec(QStringLiteral("INSERT INTO qkfk (fkid, qkid, fks, fkcounts, ysdate, ysname, bookplace) "
                            "VALUES (?, ?, ?, ?, ?, 'li', ?)"),
             {fkid, qkid, fks, copies, QDate(2024, 3, int(fkid % 27) + 1), QStringLiteral("期刊室")});
    }
    void addArticle(qint64 wzid, qint64 fkid, const QString &subject)
    {
        exec(QStringLiteral("INSERT INTO qkcontent (wzid, fkid, wztype, subject, author) VALUES (?, ?, ?, ?, ?)"),
             {wzid, fkid, QStringLiteral("论文"), subject, QStringLiteral("张三")});
    }
    void addBinding(qint64 gqid, qint64 qkid, int count)
    {
        exec(QStringLiteral("INSERT INTO qkgq (gqid, qkid, zddate, zdname, months, gqcount, memo) "
                            "VALUES (?, ?, ?, 'li', ?, ?, ?)"),
             {gqid, qkid, QDate(2024, 3, 5), QStringLiteral("1—3月份"), count, QStringLiteral("合订")});
    }
    int count(const QString &table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // Makes deleting binding `gqid` fail inside the database.
    void failDeleteOfBinding(int gqid)
    {
        if (conn.dialect().isPostgres()) {
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_qkgq() RETURNS trigger AS $$ BEGIN "
                                "IF OLD.gqid = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; END $$ "
                                "LANGUAGE plpgsql")
                     .arg(gqid));
            exec(QStringLiteral("CREATE TRIGGER refuse_qkgq BEFORE DELETE ON qkgq FOR EACH ROW "
                                "EXECUTE FUNCTION refuse_qkgq()"));
        } else {
            exec(QStringLiteral("CREATE TRIGGER refuse_qkgq BEFORE DELETE ON qkgq WHEN OLD.gqid = %1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(gqid));
        }
    }

    Connection conn;
};

TEST_P(SerialBrowseTest, SubscriptionListShowsTextsAndKeepsNullYears)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2003"));
    addSubscription(2, QStringLiteral("知音"), QString(), QString(), QString(), 3);
    exec(QStringLiteral("UPDATE qk SET yddate = ? WHERE qkid = 1"), {QDate(2003, 1, 9)});
    SerialBrowseStore store(conn);
    const auto rows = store.subscriptions({}, QStringLiteral(" Order By qk.qkid"));
    ASSERT_TRUE(rows) << store.errorText().toStdString();
    EXPECT_EQ(rows->headers.at(9), QStringLiteral("数 量"));
    ASSERT_EQ(rows->rows.size(), 2);
    EXPECT_EQ(rows->rows[0][7], QStringLiteral("2003年"));
    EXPECT_EQ(rows->rows[0][8], QStringLiteral("10.00"));
    EXPECT_EQ(rows->rows[0][12], QStringLiteral("2003/01/09"));
    EXPECT_EQ(rows->rows[1][7], QString()); // a NULL year stays empty
    EXPECT_EQ(rows->rows[1][10], QStringLiteral("30.00"));
}

TEST_P(SerialBrowseTest, DeletingSubscriptionRemovesExactlyItsRows)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2004"));
    addSubscription(2, QStringLiteral("知音"), QStringLiteral("2004"));
    addIssue(1, 1, QStringLiteral("1"), 1);
    addIssue(2, 1, QStringLiteral("2"), 1);
    addIssue(3, 2, QStringLiteral("1"), 1);
    addArticle(1, 1, QStringLiteral("甲"));
    addArticle(2, 1, QStringLiteral("乙"));
    addArticle(3, 2, QStringLiteral("丙"));
    addArticle(4, 3, QStringLiteral("丁"));
    addBinding(1, 1, 2);
    addBinding(2, 2, 2);
    SerialBrowseStore store(conn);
    ASSERT_TRUE(store.deleteSubscriptions({1})) << store.errorText().toStdString();
    EXPECT_EQ(count(QStringLiteral("qk")), 1);
    EXPECT_EQ(count(QStringLiteral("qkfk")), 1);
    EXPECT_EQ(count(QStringLiteral("qkcontent")), 1);
    EXPECT_EQ(count(QStringLiteral("qkgq")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT wzid FROM qkcontent")).toInt(), 4);
}

TEST_P(SerialBrowseTest, BindingPrintCountsTotalsAndEmptyList)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2004"));
    addBinding(1, 1, 2);
    addBinding(2, 1, 3);
    addBinding(3, 1, 5);
    // Another station's print in progress.
    exec(QStringLiteral("INSERT INTO printgqZDrep (runid, name, \"count\") VALUES ('other', '别人', '7')"));
    SerialBrowseStore store(conn);
    const auto data = store.printBindings({}, QStringLiteral(" Order By qkgq.gqid"));
    ASSERT_TRUE(data) << store.errorText().toStdString();
    EXPECT_EQ(column(*data, QStringLiteral("count")),
              (QStringList{QStringLiteral("2本"), QStringLiteral("3本"), QStringLiteral("5本"), QStringLiteral("10本")}));
    EXPECT_EQ(data->value(3, QStringLiteral("name")).toString(), QStringLiteral("合  计"));
    EXPECT_EQ(data->value(0, QStringLiteral("months")).toString(), QStringLiteral("2004年：1—3月份"));
    // Only the other station's row is left in the work table.
    EXPECT_EQ(count(QStringLiteral("printgqZDrep")), 1);

    const auto none = store.printBindings({QStringLiteral(" Where qkgq.gqid = ?"), {99}}, {});
    ASSERT_TRUE(none);
    ASSERT_EQ(none->rowCount(), 1);
    EXPECT_EQ(none->value(0, QStringLiteral("name")).toString(), QStringLiteral("合  计"));
    EXPECT_TRUE(none->value(0, QStringLiteral("count")).toString().isEmpty());
}

TEST_P(SerialBrowseTest, IssuePrintCountsOnlyLabelledIssues)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2004"));
    addIssue(1, 1, QStringLiteral("1"), 2);
    addIssue(2, 1, QStringLiteral("2"), 3);
    addIssue(3, 1, QVariant(QMetaType(QMetaType::QString)), 4);
    SerialBrowseStore store(conn);
    const auto data = store.printIssues(1, {}, {});
    ASSERT_TRUE(data) << store.errorText().toStdString();
    ASSERT_EQ(data->rowCount(), 4);
    EXPECT_EQ(data->value(0, QStringLiteral("qishu")).toString(), QStringLiteral("2004年/1"));
    EXPECT_EQ(data->value(3, QStringLiteral("qishu")).toString(), QStringLiteral("共2期"));
    EXPECT_EQ(data->value(3, QStringLiteral("count")).toInt(), 9);
}

TEST_P(SerialBrowseTest, CheckInTotalsAndSubscriptionRegisterEndWithSums)
{
    addSubscription(3, QStringLiteral("读者"), QStringLiteral("2004"), QString(), QString(), 2);
    addSubscription(1, QStringLiteral("知音"), QStringLiteral("2004"));
    addSubscription(2, QStringLiteral("无刊"), QStringLiteral("2004"));
    addIssue(1, 3, QStringLiteral("1"), 2);
    addIssue(2, 3, QStringLiteral("2"), 3);
    addIssue(3, 1, QStringLiteral("1"), 1);
    SerialBrowseStore store(conn);
    const auto rows = store.checkInTotals({});
    ASSERT_TRUE(rows) << store.errorText().toStdString();
    ASSERT_EQ(rows->rows.size(), 2); // the subscription without issues is left out
    EXPECT_EQ(rows->rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(rows->rows[1][6], QStringLiteral("2"));
    EXPECT_EQ(rows->rows[1][7], QStringLiteral("5"));

    const auto totals = store.printCheckInTotals({});
    ASSERT_TRUE(totals) << store.errorText().toStdString();
    EXPECT_EQ(column(*totals, QStringLiteral("name")).last(), QStringLiteral("合  计"));
    EXPECT_EQ(totals->value(2, QStringLiteral("price")).toInt(), 3);
    EXPECT_EQ(totals->value(2, QStringLiteral("counts")).toInt(), 6);

    const auto reg = store.printSubscriptions({}, QStringLiteral(" Order By qk.qkid"));
    ASSERT_TRUE(reg) << store.errorText().toStdString();
    ASSERT_EQ(reg->rowCount(), 4);
    EXPECT_EQ(reg->value(3, QStringLiteral("name")).toString(), QStringLiteral("合  计"));
    EXPECT_EQ(reg->value(3, QStringLiteral("counts")).toInt(), 4);
    EXPECT_EQ(reg->value(3, QStringLiteral("jine")).toString(), QStringLiteral("40.00"));
    EXPECT_EQ(reg->value(0, QStringLiteral("price")).toString(), QStringLiteral("10.00"));
}

TEST_P(SerialBrowseTest, IssueListOrderAndArticleCounts)
{
    EXPECT_EQ(SerialBrowseStore::issueOrder({}), QStringLiteral(" Order By qk.qkid,qkfk.fkid"));
    EXPECT_EQ(SerialBrowseStore::issueOrder(QStringLiteral(" Order By qkfk.fks Desc")),
              QStringLiteral(" Order By qk.qkid,qkfk.fkid,qkfk.fks Desc"));
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2004"));
    addIssue(1, 1, QStringLiteral("1"), 1);
    addIssue(2, 1, QStringLiteral("2"), 1);
    addArticle(1, 2, QStringLiteral("甲"));
    addArticle(2, 2, QStringLiteral("乙"));
    SerialBrowseStore store(conn);
    const auto rows = store.issuesOf(1);
    ASSERT_TRUE(rows) << store.errorText().toStdString();
    ASSERT_EQ(rows->rows.size(), 2);
    EXPECT_EQ(rows->rows[0][8], QString());
    EXPECT_EQ(rows->rows[1][8], QStringLiteral("2"));
}

TEST_P(SerialBrowseTest, AllArticlesPrintGroupsByHeadingInFirstOrder)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2004"));
    addSubscription(2, QStringLiteral("知音"), QStringLiteral("2004"));
    addIssue(1, 1, QStringLiteral("3"), 1);
    addIssue(2, 2, QStringLiteral("1"), 1);
    addArticle(1, 2, QStringLiteral("甲"));
    addArticle(2, 1, QStringLiteral("乙"));
    addArticle(3, 2, QStringLiteral("丙"));
    SerialBrowseStore store(conn);
    const auto data = store.printArticles(0, {}, QStringLiteral(" Order By wzid"));
    ASSERT_TRUE(data) << store.errorText().toStdString();
    EXPECT_EQ(column(*data, QStringLiteral("name")),
              (QStringList{QStringLiteral("2004年/1《知音》目录"), QStringLiteral("2004年/1《知音》目录"),
                           QStringLiteral("2004年/3《读者》目录")}));
    EXPECT_EQ(column(*data, QStringLiteral("subject")),
              (QStringList{QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("乙")}));
}

TEST_P(SerialBrowseTest, BindingRegisterPdf)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2004"));
    addBinding(1, 1, 2);
    addBinding(2, 1, 3);
    addBinding(3, 1, 5);
    SerialBrowseStore store(conn);
    const auto data = store.printBindings({}, QStringLiteral(" Order By qkgq.gqid"));
    ASSERT_TRUE(data);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("zd.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(qkZDrep(), *data, pdf, &error)) << error.toStdString();
    const QString text = korvel::test::pdfLines(pdf).join(QLatin1Char('\n'));
    for (const QString &s : {QStringLiteral("过期期刊装订登记表"), QStringLiteral("2本"), QStringLiteral("5本"),
                             QStringLiteral("10本"), QStringLiteral("制表日期：")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

// The windows.

class SerialBrowserWindowTest : public SerialBrowseTest {
protected:
    void SetUp() override
    {
        SerialBrowseTest::SetUp();
        if (IsSkipped())
            return;
        serialForms().clear();
        registerSerialBrowsers();
        main = std::make_unique<Mainfrm>();
    }
    void TearDown() override
    {
        main.reset();
        serialForms().clear();
        SerialBrowseTest::TearDown();
    }
    template<typename T>
    T *open(const QString &name)
    {
        main->showChild(name);
        return qobject_cast<T *>(main->openForm(name));
    }
    std::unique_ptr<Mainfrm> main;
};

TEST_P(SerialBrowserWindowTest, QueryBrowserOpensEmptyAndDetailsDoNothing)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2004"));
    addBinding(1, 1, 2);
    auto *w = open<writeoffBrowerfrm>(QStringLiteral("writeoffBrowerfrm"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(main->action(QStringLiteral("mnuWriteoffBrower"))->isEnabled());
    auto *g = w->findChild<korvel::BrowseGrid *>(QStringLiteral("Grid1"));
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->headerText(9), QStringLiteral("装 订 员"));
    w->runCommand(1);
    w->runCommand(4);
    EXPECT_FALSE(main->openForm(QStringLiteral("writeofffrm")));
    EXPECT_TRUE(fakeUi().messages.empty());
    w->loadGridData({}, {});
    EXPECT_EQ(gridKeys(g), QStringList{QStringLiteral("1")});
    w->runCommand(1);
    auto *edit = qobject_cast<writeofffrm *>(main->openForm(QStringLiteral("writeofffrm")));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->doLeiBie(), QStringLiteral("E"));
    EXPECT_EQ(edit->editId(), 1);
}

TEST_P(SerialBrowserWindowTest, BindingDeleteRunsInOneTransaction)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2004"));
    for (int id = 1; id <= 6; ++id)
        addBinding(id, 1, id);
    for (bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "failing" : "passing");
        if (failing)
            failDeleteOfBinding(3);
        else
            exec(QStringLiteral("DROP TRIGGER refuse_qkgq") + (conn.dialect().isPostgres() ? QStringLiteral(" ON qkgq") : QString()));
        auto *w = open<writeoffBrowerfrm>(QStringLiteral("writeoffBrowerfrm"));
        w->loadGridData({}, QStringLiteral(" Order By qkgq.gqid"));
        auto *g = w->grid();
        g->setCurrentCell(1, 0);
        g->setCurrentCell(4, 0, QItemSelectionModel::NoUpdate);
        g->clearSelection();
        g->setRowsSelected(1, 4);
        ASSERT_EQ(w->selectionEnd(), 1);
        fakeUi().reset();
        fakeUi().answers.push_back(MsgResult::Yes);
        w->runCommand(4);
        ASSERT_FALSE(fakeUi().messages.empty());
        EXPECT_EQ(fakeUi().messages.front().text,
                  QStringLiteral("是否确定删除所选过期期刊已装订资料？\n\r该操作将永久删除所选过期期刊已装订资料,是否继续?(Y/N)"));
        if (failing) {
            EXPECT_EQ(count(QStringLiteral("qkgq")), 6);
            EXPECT_EQ(gridKeys(g).size(), 6);
            EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
        } else {
            EXPECT_EQ(count(QStringLiteral("qkgq")), 2);
            EXPECT_EQ(gridKeys(g), (QStringList{QStringLiteral("1"), QStringLiteral("6")}));
        }
    }
}

// Each browser's delete of three rows while another desk deletes two of
// them, taking them in the opposite order: neither desk fails, each row goes
// once with the rows that go with it, and the browser says how many it
// deleted and that the others were gone, as when the other desk came first.
TEST_P(SerialBrowserWindowTest, ADeleteMetByAnotherDesksDeleteSaysWhichRowsWereGone)
{
    // Three subscriptions, each with an issue, an article and a binding.
    auto rows = [this] {
        for (const char *table : {"qkcontent", "qkfk", "qkgq", "qk"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        for (int id = 1; id <= 3; ++id) {
            addSubscription(id, QStringLiteral("期刊") + QString::number(id), QStringLiteral("2024"));
            addIssue(id, id, QString::number(id), 1);
            addArticle(id, id, QStringLiteral("文章") + QString::number(id));
            addBinding(id, id, 2);
        }
    };
    // Rows 1 to 3 selected, the first current: deleted bottom up, 3 first.
    auto window = [this](const char *name, const char *order, int command) {
        return [this, name, order, command] {
            auto *w = open<SerialBrowser>(QString::fromLatin1(name));
            w->loadGridData({}, QString::fromLatin1(order));
            w->grid()->setCurrentCell(0, 0);
            w->grid()->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
            w->grid()->setRowsSelected(0, 2);
            return std::function<void()>([w, command] { w->runCommand(command); });
        };
    };
    const QString words = QStringLiteral("已删除1条记录；另有2条记录已经不存在（已在另一台电脑上删除）。");
    const QString prompt = QStringLiteral("操作提示");
    // What stays of the three: subscriptions with anything of theirs,
    // issues with their articles, articles, bindings.
    const korvel::test::ListDeleteRace races[] = {
        {"期刊订购浏览", rows, window("YuDingBrowerfrm", " Order By qkid", 4),
         [](Connection &c) { return SerialBrowseStore(c).deleteSubscriptions({2, 3}); }, words, prompt,
         [this] { return count(QStringLiteral("qk")) + count(QStringLiteral("qkfk")) + count(QStringLiteral("qkcontent")) + count(QStringLiteral("qkgq")); }},
        {"分刊浏览", rows, window("qkFKbrowerMXfrm", " Order By qkfk.fkid", 0),
         [](Connection &c) { return SerialBrowseStore(c).deleteIssues({2, 3}); }, words, prompt,
         [this] { return count(QStringLiteral("qkfk")) + count(QStringLiteral("qkcontent")); }},
        {"分刊目录浏览", rows, window("qkContentBrowerMXfrm", " Order By wzid", 0),
         [](Connection &c) { return SerialBrowseStore(c).deleteArticles({2, 3}); }, words, prompt,
         [this] { return count(QStringLiteral("qkcontent")); }},
        {"过期期刊装订浏览", rows, window("writeoffBrowerfrm", " Order By qkgq.gqid", 4),
         [](Connection &c) { return SerialBrowseStore(c).deleteBindings({2, 3}); }, words, prompt,
         [this] { return count(QStringLiteral("qkgq")); }},
    };
    for (const auto &race : races)
        korvel::test::expectSlowOrderWords(race, setting(), backend());
}

// Deletes of different kinds at once over the same rows, each desk taking
// them in the order its own kind would: a subscription with its issues
// and another desk's delete of those issues, issues and their articles,
// subscriptions and their bindings. Every delete takes the tables in one
// order (articles, issues, bindings, subscriptions), so neither desk fails.
TEST_P(SerialBrowseTest, DeletesOfDifferentKindsAtOnceNeverFail)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded library's transactions take the whole file one at a time";
    auto rows = [this] {
        for (const char *table : {"qkcontent", "qkfk", "qkgq", "qk"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"));
        addSubscription(2, QStringLiteral("知音"), QStringLiteral("2024"));
        addIssue(1, 1, QStringLiteral("1"), 1);
        addIssue(2, 1, QStringLiteral("2"), 1);
        // Issue 2's article was written before issue 1's.
        addArticle(1, 2, QStringLiteral("甲"));
        addArticle(2, 1, QStringLiteral("乙"));
        addBinding(1, 1, 2);
        addBinding(2, 2, 2);
    };
    using Delete = std::function<std::optional<DeletedRows>(SerialBrowseStore &)>;
    const struct {
        const char *what;
        Delete mine, theirs;
        // What is left: subscriptions, issues, articles, bindings.
        QList<int> left;
    } cases[] = {
        {"a subscription and its issues", [](SerialBrowseStore &s) { return s.deleteSubscriptions({1}); },
         [](SerialBrowseStore &s) { return s.deleteIssues({1, 2}); }, {1, 0, 0, 1}},
        {"issues and their articles", [](SerialBrowseStore &s) { return s.deleteIssues({1, 2}); },
         [](SerialBrowseStore &s) { return s.deleteArticles({1, 2}); }, {2, 0, 0, 2}},
        {"subscriptions and their bindings", [](SerialBrowseStore &s) { return s.deleteSubscriptions({1, 2}); },
         [](SerialBrowseStore &s) { return s.deleteBindings({2, 1}); }, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rows();
        std::optional<DeletedRows> theirs;
        QString theirError;
        {
            korvel::test::OtherDeskInStep other(setting(), [&](Connection &oc) {
                SerialBrowseStore s(oc);
                theirs = c.theirs(s);
                theirError = s.errorText();
            });
            SerialBrowseStore s(conn);
            EXPECT_TRUE(c.mine(s)) << s.errorText().toStdString();
        }
        EXPECT_TRUE(theirs) << theirError.toStdString();
        EXPECT_EQ((QList<int>{count(QStringLiteral("qk")), count(QStringLiteral("qkfk")), count(QStringLiteral("qkcontent")),
                              count(QStringLiteral("qkgq"))}),
                  c.left);
    }
}

// 浏览统计 on a library it cannot reach, moved away or with its server
// stopped under the open window: the connection-failure box. A failing
// statement keeps the browser's unexpected-error box under the program's
// title.
TEST_P(SerialBrowserWindowTest, AnUnreachableLibraryIsToldInTheConnectionFailureBox)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2003"));
    auto *w = open<YuDingBrowerfrm>(QStringLiteral("YuDingBrowerfrm"));
    ASSERT_TRUE(w);
    exec(QStringLiteral("ALTER TABLE qk RENAME TO qk_gone"));
    fakeUi().reset();
    w->loadGridData({}, {});
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    EXPECT_EQ(fakeUi().messages.back().title, programTitle());
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    exec(QStringLiteral("ALTER TABLE qk_gone RENAME TO qk"));
    korvel::test::expectEachLossInTheConnectionFailureBox(*this, [w] {
        w->loadGridData({}, {});
        EXPECT_EQ(fakeUi().messages.size(), 1u);
    });
}

TEST_P(SerialBrowserWindowTest, FindDialogBuildsClausesForTarget)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2003"));
    addSubscription(2, QStringLiteral("知音"), QStringLiteral("2003"));
    addSubscription(3, QStringLiteral("故事"), QStringLiteral("2004"));
    exec(QStringLiteral("UPDATE qk SET yddate = ? WHERE qkid = 1"), {QDate(2003, 1, 9)});
    exec(QStringLiteral("UPDATE qk SET yddate = ? WHERE qkid = 2"), {QDate(2003, 12, 31)});
    exec(QStringLiteral("UPDATE qk SET yddate = ? WHERE qkid = 3"), {QDate(2004, 1, 1)});
    auto *w = open<YuDingBrowerfrm>(QStringLiteral("YuDingBrowerfrm"));
    auto caption = [](Findfrm *f, const QString &cn) {
        const auto &fields = f->builder().fields();
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].caption == cn)
                return i;
        return -1;
    };
    int shown = 0;
    std::function<void(Findfrm *)> act;
    fakeUi().dialogHandlers[QStringLiteral("Findfrm")] = [&](QDialog *d) {
        auto *f = static_cast<Findfrm *>(d);
        f->loadFields();
        shown = int(f->builder().fields().size());
        act(f);
        return f->result();
    };
    // 征订日期 等于 with only the year: every date of 2003.
    act = [&](Findfrm *f) {
        ASSERT_TRUE(f->builder().addCondition(caption(f, QStringLiteral("征订日期")), QStringLiteral("等于"),
                                              QStringLiteral("2003-__-__")));
        f->findData();
    };
    w->runCommand(0);
    EXPECT_EQ(shown, 13); // the fields of qk only
    EXPECT_EQ(gridKeys(w->grid()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_TRUE(w->total_Where().text.startsWith(QStringLiteral(" Where ")));
    // Only an order: re-sorted under the filter in force.
    act = [&](Findfrm *f) {
        ASSERT_TRUE(f->builder().addOrder(QStringLiteral("征订日期"), false));
        f->findData();
    };
    w->runCommand(0);
    EXPECT_EQ(gridKeys(w->grid()), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_TRUE(w->orderby_String().startsWith(QStringLiteral(" Order By ")));
    // Nothing built: the dialog stays open and the window keeps its rows.
    act = [&](Findfrm *f) { f->findData(); EXPECT_TRUE(f->doType == QStringLiteral("qk")); };
    w->runCommand(0);
    EXPECT_EQ(gridKeys(w->grid()), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));

    // The articles browser offers the fields of qk, qkfk and qkcontent.
    auto *articles = open<qkContentBrowerMXfrm>(QStringLiteral("qkContentBrowerMXfrm"));
    act = [](Findfrm *) {};
    articles->runCommand(1);
    EXPECT_EQ(shown, 13 + 6 + 4);
}

KORVEL_DB_TESTS(SerialBrowseTest);
KORVEL_DB_TESTS(SerialBrowserWindowTest);
