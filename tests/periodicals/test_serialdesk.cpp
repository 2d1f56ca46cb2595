#include "periodicals/counters.h"
#include "periodicals/ui/bmloginfrm.h"
#include "periodicals/ui/mainfrm.h"
#include "periodicals/ui/serialforms.h"
#include "periodicals/ui/yudingfrm.h"
#include "serialfixture.h"
#include "support/mainwindowtext.h"
#include "support/startpicture.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <thread>

using namespace korvel;
using namespace korvel::periodicals;
using korvel::test::fakeUi;

namespace {
const QString kPrompt = QStringLiteral("操作提示");
}

class SerialDeskTest : public korvel::test::SerialTest {
protected:
    void TearDown() override
    {
        serialForms().clear();
        SerialTest::TearDown();
    }
    void addUser(const QString &name, const QString &password, int qkk)
    {
        exec(QStringLiteral("INSERT INTO LibUse (username, password, qkk) VALUES (?, ?, ?)"),
             {name, makeStoredPassword(password), qkk});
    }
    static void login(LoginFrm &f, const QString &name, const QString &password)
    {
        f.findChild<QLineEdit *>(QStringLiteral("txtInName"))->setText(name);
        f.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->setText(password);
        f.findChild<QPushButton *>(QStringLiteral("cmdLogin"))->click();
    }
    QString rate() { return text(QStringLiteral("SELECT code FROM global WHERE type = 'tdfl'")); }
};

TEST_P(SerialDeskTest, SignInNeedsThePeriodicalsRight)
{
    addUser(QStringLiteral("li"), QStringLiteral("pw"), 1);
    addUser(QStringLiteral("O'Hara"), QStringLiteral("pw"), 1);
    addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 0);
    {
        LoginFrm f(serialDeskLoginProfile());
        EXPECT_EQ(f.objectName(), QStringLiteral("BMLoginFrm"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Korvel 登录期刊管理子系统"));
        login(f, QStringLiteral("clerk"), QStringLiteral("pw"));
        EXPECT_TRUE(f.programEnded());
        EXPECT_FALSE(f.mainWindow());
        EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("对不起，你没有使用“期刊管理”的权限。")});
        EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    }
    {
        fakeUi().reset();
        LoginFrm f(serialDeskLoginProfile());
        login(f, QStringLiteral("li"), QStringLiteral("x"));
        login(f, QStringLiteral("li"), QStringLiteral("y"));
        login(f, QStringLiteral("li"), QStringLiteral("pw"));
        QPointer<Mainfrm> main = qobject_cast<Mainfrm *>(f.mainWindow());
        ASSERT_TRUE(main);
        EXPECT_TRUE(main->isMaximized());
        EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("操作员：  li"));
        EXPECT_EQ(fakeUi().texts(), (QStringList{"用户名或用户密码输入错误，请核对后输入。",
                                                 "用户名或用户密码输入错误，请核对后输入。"}));
        delete main;
    }
    {
        LoginFrm f(serialDeskLoginProfile());
        login(f, QStringLiteral("O'Hara"), QStringLiteral("pw"));
        EXPECT_EQ(gOperatorName, QStringLiteral("O'Hara"));
        delete f.mainWindow();
    }
    {
        fakeUi().reset();
        LoginFrm f(serialDeskLoginProfile());
        for (int i = 0; i < 3; ++i)
            login(f, QStringLiteral("li"), QStringLiteral("wrong"));
        EXPECT_TRUE(f.programEnded());
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("对不起，已经三次输入错误，退出该系统。"));
    }
}

TEST_P(SerialDeskTest, MainWindowMenusToolbarAndClosing)
{
    Mainfrm main;
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Korvel图书馆管理集成系统V4.1------------------------期刊管理"));
    EXPECT_EQ(main.mdiArea()->background().color(), QColor(0, 128, 128));
    EXPECT_EQ(main.statusPanel(1)->text(), QStringLiteral("当前日期：2024年03月05日14时"));
    EXPECT_EQ(main.statusPanel(3)->text(), korvel::test::databasePanelText(backend()));
    // Opened at its designed size, its start-up picture keeps the check box
    // under the links and the logo, every part inside the picture.
    main.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(korvel::test::startPictureClashes(&main).isEmpty())
        << qPrintable(korvel::test::startPictureClashes(&main).join(u' '));
    const QStringList expected = {
        "《中图法》简表|《中图法》简表 F2=mnuFenlei",
        "期刊订购（&D）|期刊订购            F1=mnuYuDing|-|浏览统计 Ctrl+F6=mnuYuDingBrower",
        "期刊验收（&N）|期刊验收            Ctrl+Y=mnuYanShou|浏览分刊 Ctrl+F7=mnuFkBrower|-|目录管理 F3=mnuContent|"
        "浏览目录 Ctrl+F3=mnuContentBrower|-|浏览统计 F4=mnuYanShouBrower",
        "过刊装订（&I）|过刊装订           F5=mnuWriteoff|-|装订浏览 Ctrl+F5=mnuWriteoffBrower",
        "系统管理管理（&O）|投递费率 Ctrl+T=mnuTdfl|-|口令修改 Ctrl+E=mnuPassword|-|打印机设置        Ctrl+F1=mnuPrinter|"
        "区域设置 Ctrl+F2=mnuRegion|-|关于系统(&H)=mnuAbout",
        "退出系统（&X）",
    };
    EXPECT_EQ(korvel::test::menuBarLines(main.menuBar(), true), expected);
    EXPECT_EQ(korvel::test::toolbarLine(main.findChild<QToolBar *>(QStringLiteral("Toolbar1"))),
              QStringLiteral("- - 期刊订购=tbYuDing 浏览统计=tbYuDingBrower - - 期刊验收=tbYanShou 目录管理=tbContent "
                             "浏览统计=tbBrowse - - 过刊装订=tbWriteoff 装订浏览=tbWriteoffBrower - - 退出系统=tbQuit"));
    // Button 9 drops down items 1, 3 and 5; its face does nothing.
    QAction *browse = main.action(QStringLiteral("tbBrowse"));
    ASSERT_TRUE(browse->menu());
    QStringList items;
    for (QAction *a : browse->menu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"浏览分刊", "-", "浏览目录", "-", "浏览统计"}));

    // Forms of later folders stay disabled until registered.
    for (const char *off : {"mnuYuDingBrower", "mnuFkBrower", "tbFkBrower", "mnuWriteoffBrower"})
        EXPECT_FALSE(main.action(QString::fromLatin1(off))->isEnabled()) << off;
    int made = 0;
    serialForms().registerForm(QStringLiteral("qkFKbrowerMXfrm"), [&made](QWidget *, int) {
        ++made;
        return new QWidget;
    });
    main.updateEntries();
    main.action(QStringLiteral("tbFkBrower"))->trigger();
    main.action(QStringLiteral("mnuFkBrower"))->trigger();
    browse->trigger();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);

    // 期刊订购 opens the one subscription form, from the menu and the button.
    main.action(QStringLiteral("mnuYuDing"))->trigger();
    QPointer<QWidget> form = main.openForm(QStringLiteral("YuDingfrm"));
    ASSERT_TRUE(form);
    main.action(QStringLiteral("tbYuDing"))->trigger();
    EXPECT_EQ(main.openForm(QStringLiteral("YuDingfrm")), form.data());

    // In the normal state the window keeps itself centred on the screen.
    main.showNormal();
    main.resize(600, 400);
    const QRect screen = main.screen()->geometry();
    EXPECT_EQ(main.pos(), QPoint((screen.width() - main.frameGeometry().width()) / 2,
                                 (screen.height() - main.frameGeometry().height()) / 2));

    // Closing asks; No keeps every window.
    main.show();
    fakeUi().answers.push_back(MsgResult::No);
    main.action(QStringLiteral("mnuQuit"))->trigger();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("  是否确定退出该操作系统？（Y/N）"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("退出操作"));
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(form);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
    // Yes ends the program; the entry form goes without its own question.
    qobject_cast<YuDingfrm *>(form.data())->setField(0, QStringLiteral("x"));
    fakeUi().answers.push_back(MsgResult::Yes);
    main.action(QStringLiteral("tbQuit"))->trigger();
    EXPECT_TRUE(main.programEnded());
    EXPECT_FALSE(form);
    EXPECT_EQ(fakeUi().messages.size(), 2u);
}

TEST_P(SerialDeskTest, EntryWindowsOpenInAddModeAndComeForward)
{
    Mainfrm main;
    const struct {
        const char *menu;
        const char *button;
        const char *form;
    } entries[] = {{"mnuYanShou", "tbYanShou", "YanShoufrm"},
                   {"mnuContent", "tbContent", "contentfrm"},
                   {"mnuWriteoff", nullptr, "writeofffrm"}};
    for (const auto &e : entries) {
        const QString form = QString::fromLatin1(e.form);
        main.action(QString::fromLatin1(e.menu))->trigger();
        QPointer<QWidget> w = main.openForm(form);
        ASSERT_TRUE(w) << e.form;
        auto *edit = dynamic_cast<PeriodicalEditWindow *>(w.data());
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->doLeiBie(), QStringLiteral("A"));
        edit->setDoLeiBie(QStringLiteral("E"));
        main.action(QString::fromLatin1(e.button ? e.button : e.menu))->trigger();
        EXPECT_EQ(main.openForm(form), w.data()) << e.form;
        EXPECT_EQ(edit->doLeiBie(), QStringLiteral("A"));
        delete w;
    }
}

TEST_P(SerialDeskTest, DeliveryRateIsAskedCheckedAndStored)
{
    Mainfrm main;
    const QString question = QStringLiteral("当前'投递费率'为 0%，是否修改？");
    exec(QStringLiteral("DELETE FROM global WHERE type = 'tdfl'"));
    fakeUi().answers = {MsgResult::No};
    main.setDeliveryRate();
    EXPECT_EQ(fakeUi().texts(), QStringList{question});
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("投递费率"));
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(text(QStringLiteral("SELECT memo FROM global WHERE type = 'tdfl' AND code = '0'")),
              QStringLiteral("投递费率"));
    EXPECT_TRUE(fakeUi().prompts.empty());

    const struct {
        std::optional<QString> typed;
        QString message; // empty: none
        QString stored;
    } cases[] = {
        {QStringLiteral(" 7 "), QStringLiteral("'投递费率'设定为 7% 成功。"), QStringLiteral("7")},
        {QStringLiteral("100"), QStringLiteral("'投递费率'设定为 100% 成功。"), QStringLiteral("100")},
        {QStringLiteral("0"), QStringLiteral("'投递费率'设定为 0% 成功。"), QStringLiteral("0")},
        {QStringLiteral("12.5"), QStringLiteral("'投递费率'设定为 12.5% 成功。"), QStringLiteral("12.5")},
        {QStringLiteral("100.5"), QStringLiteral("'投递费率'超出取值范围(0-100)，取消该操作。"), QStringLiteral("12.5")},
        {QStringLiteral("-1"), QStringLiteral("'投递费率'超出取值范围(0-100)，取消该操作。"), QStringLiteral("12.5")},
        {QStringLiteral("abc"), QStringLiteral("'投递费率'格式错误，取消该操作。"), QStringLiteral("12.5")},
        {QStringLiteral("5'; DROP TABLE qk"), QStringLiteral("'投递费率'格式错误，取消该操作。"), QStringLiteral("12.5")},
        {std::nullopt, QString(), QStringLiteral("12.5")},
        {QStringLiteral("   "), QString(), QStringLiteral("12.5")},
    };
    for (const auto &c : cases) {
        const QString before = rate();
        fakeUi().reset();
        fakeUi().answers = {MsgResult::Yes};
        fakeUi().inputs = {c.typed};
        main.setDeliveryRate();
        const QString label = c.typed.value_or(QStringLiteral("<cancel>"));
        ASSERT_EQ(fakeUi().prompts.size(), 1u) << label.toStdString();
        EXPECT_EQ(fakeUi().prompts[0], QStringLiteral("\n\r请输入你所需设定的'投递费率'\n\r\n\r提示：投递费率为百分数,取值范围为 0-100"));
        EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("当前'投递费率'为 ") + before + QStringLiteral("%，是否修改？"));
        if (c.message.isEmpty()) {
            EXPECT_EQ(fakeUi().messages.size(), 1u) << label.toStdString();
        } else {
            ASSERT_EQ(fakeUi().messages.size(), 2u) << label.toStdString();
            EXPECT_EQ(fakeUi().messages[1].text, c.message);
            EXPECT_EQ(fakeUi().messages[1].title, kPrompt);
            EXPECT_EQ(fakeUi().messages[1].icon, MsgIcon::Warning);
        }
        EXPECT_EQ(rate(), c.stored) << label.toStdString();
    }
}

TEST_P(SerialDeskTest, CountersCreateTheirRowAndNeverShareAnId)
{
    const struct {
        Counter counter;
        const char *type;
        QString memo;
    } cases[] = {{Counter::Subscription, "qkid", QStringLiteral("期刊订购ID号")},
                 {Counter::Issue, "fkid", QStringLiteral("分刊ID号")},
                 {Counter::Article, "wzid", QStringLiteral("文章ID号")},
                 {Counter::Binding, "zdid", QStringLiteral("装订ID号")}};
    for (const auto &c : cases) {
        const QString type = QString::fromLatin1(c.type);
        exec(QStringLiteral("DELETE FROM global WHERE type = ?"), {type});
        Connection conn = connect();
        QString error;
        EXPECT_EQ(nextPeriodicalId(conn, c.counter, &error), 1) << c.type;
        EXPECT_EQ(nextPeriodicalId(conn, c.counter, &error), 2) << c.type;
        EXPECT_EQ(text(QStringLiteral("SELECT code FROM global WHERE type = ?"), {type}), QStringLiteral("3"));
        EXPECT_EQ(text(QStringLiteral("SELECT memo FROM global WHERE type = ?"), {type}), c.memo);
    }
    exec(QStringLiteral("UPDATE global SET code = '1x' WHERE type = 'wzid'"));
    {
        Connection conn = connect();
        QString error;
        EXPECT_EQ(nextPeriodicalId(conn, Counter::Article, &error), 0);
        EXPECT_FALSE(error.isEmpty());
    }

    constexpr int kDraws = 200;
    QList<qint64> drawn[2];
    std::vector<std::thread> desks;
    for (int d = 0; d < 2; ++d)
        desks.emplace_back([&, d] {
            Connection c;
            if (!c.open(m_setting))
                return;
            for (int i = 0; i < kDraws; ++i) {
                QString error;
                drawn[d] << nextPeriodicalId(c, Counter::Issue, &error);
            }
        });
    for (std::thread &t : desks)
        t.join();
    QSet<qint64> ids(drawn[0].begin(), drawn[0].end());
    ids.unite(QSet<qint64>(drawn[1].begin(), drawn[1].end()));
    ids.remove(0);
    EXPECT_EQ(ids.size(), 2 * kDraws);
}

KORVEL_DB_TESTS(SerialDeskTest);
