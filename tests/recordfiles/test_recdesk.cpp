// RecDesk's windows offscreen with the scripted seam: the main window, the
// import form over a record file, the import run and the file checks.
#include "recordfixture.h"
#include "recordfiles/recglobals.h"
#include "recordfiles/ui/frmdaoru.h"
#include "recordfiles/ui/frmdaorujindu.h"
#include "recordfiles/ui/marcmain.h"
#include "recordfiles/ui/recsublib.h"
#include "cataloguing/editor/ui/frmmessage.h"
#include "cataloguing/editor/ui/marceditor.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/embeddedsetup.h"
#include "common/settings.h"
#include "common/ui/programstart.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/zservers.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QDir>
#include <QFile>
#include <memory>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace korvel;
using namespace korvel::recordfiles;
using korvel::test::cnmarc;
using korvel::test::fakeUi;

namespace {

QByteArray records(int n)
{
    QByteArray file;
    for (int i = 1; i <= n; ++i)
        file += cnmarc(QStringLiteral("书名%1").arg(i)) + "\r\n";
    return file;
}

} // namespace

TEST(RecDeskMainWindow, OffersItsEntriesAndAsksBeforeClosing)
{
    marcMain w;
    for (const char *name : {"mnuDaoru", "mnuDaochu", "mnuDelete", "ChaiFenFile", "HeBingFile", "aboutgongju",
                             "mnuHelp", "mnuQuit", "daoru", "daochu", "delete", "chaifen", "hebing", "quit"})
        ASSERT_NE(w.action(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(w.action(QStringLiteral("mnuDaoru"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_EQ(w.action(QStringLiteral("mnuHelp"))->shortcut(), QKeySequence(QStringLiteral("F1")));
    EXPECT_TRUE(w.action(QStringLiteral("daoru"))->isEnabled());
    EXPECT_FALSE(w.action(QStringLiteral("daochu"))->isEnabled()); // its form comes later
    EXPECT_FALSE(w.action(QStringLiteral("hebing"))->isEnabled());
    EXPECT_EQ(w.findChild<QStatusBar *>(), nullptr);

    w.show();
    fakeUi().answers.push_back(MsgResult::No);
    w.action(QStringLiteral("quit"))->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(fakeUi().messages.back().text, QStringLiteral("确定要退出系统吗？"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("青萝CNMARC处理工具-[退出]"));

    // The start-up picture closes with "确定" and writes IfLoad.
    auto *ok = w.mdiArea()->findChild<QPushButton *>(QStringLiteral("cmOK"));
    auto *check = w.mdiArea()->findChild<QCheckBox *>(QStringLiteral("Check1"));
    ASSERT_TRUE(ok && check);
    check->click();
    EXPECT_EQ(getSetting(QStringLiteral("RecDesk"), QStringLiteral("SystemInf"), QStringLiteral("IfLoad")),
              QStringLiteral("True"));
    check->click();
    EXPECT_EQ(getSetting(QStringLiteral("RecDesk"), QStringLiteral("SystemInf"), QStringLiteral("IfLoad")),
              QStringLiteral("False"));
    ok->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

TEST(RecDeskStart, FirstStartTakesTheEmbeddedDatabaseOrEndsAfterTheDialogAndRunsOnce)
{
    const auto forgetSetting = [] { // through QSettings too: this process keeps what it wrote
        QSettings stored(settingsFile(QStringLiteral("vuzoravo")), QSettings::IniFormat);
        stored.clear();
        stored.sync();
        pool::clear(); // and the pooled connections to the embedded database
        QFile::remove(defaultEmbeddedDatabase());
    };
    forgetSetting();
    {
        // Without a setting the embedded database is made and RecDesk goes on.
        const std::unique_ptr<ProgramStart> start(newRecDeskStart());
        EXPECT_TRUE(startRecDesk(*start));
        EXPECT_EQ(connectionText(), readConnectionSetting());
        EXPECT_TRUE(fakeUi().dialogsShown.empty());
    }
    forgetSetting();
    ASSERT_TRUE(QDir().mkpath(defaultEmbeddedDatabase())); // it cannot be made there
    {
        // Then the dialog, and RecDesk's own request to start again.
        const std::unique_ptr<ProgramStart> start(newRecDeskStart());
        EXPECT_FALSE(startRecDesk(*start));
        EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmODBC")});
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请重新运行marc工具系统！"));
        EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("系统操作提示"));
    }
    QDir(defaultEmbeddedDatabase()).removeRecursively();
    fakeUi().reset();
    const QString text = QStringLiteral("PROVIDER=MSDASQL;Driver=SQLite;Database=/nonexistent/r.db;");
    ASSERT_TRUE(writeConnectionSetting(text));
    const std::unique_ptr<ProgramStart> first(newRecDeskStart());
    EXPECT_TRUE(startRecDesk(*first));
    EXPECT_EQ(connectionText(), text);
    EXPECT_TRUE(fakeUi().messages.empty());
    const std::unique_ptr<ProgramStart> second(newRecDeskStart());
    EXPECT_FALSE(startRecDesk(*second));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("程序已经运行，不能再次装载。"));

    // The connection routine of the file tools: -1 after its own message.
    Connection conn;
    EXPECT_EQ(ConnectDatabase(conn), -1);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("连接数据库失败"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("错误提示"));
}

TEST(RecDeskFiles, FileExistsOnlyForAPlainVisibleFile)
{
    QTemporaryDir dir;
    korvel::test::writeFile(dir.filePath(QStringLiteral("a.iso")), "x");
    korvel::test::writeFile(dir.filePath(QStringLiteral(".hidden.iso")), "x");
    EXPECT_TRUE(fileExists(dir.filePath(QStringLiteral("a.iso"))));
    EXPECT_FALSE(fileExists(dir.filePath(QStringLiteral(".hidden.iso"))));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_FALSE(fileExists(dir.filePath(QStringLiteral("missing/a.iso"))));
    EXPECT_FALSE(fileExists(QString()));
}

TEST(RecDeskIsbn, ComparesTheCheckCharacterAsTyped)
{
    EXPECT_EQ(checkIsbnAsTyped(QStringLiteral("7-111-10000-X")), QStringLiteral("yes"));
    EXPECT_EQ(checkIsbnAsTyped(QStringLiteral("7-111-10000-x")), QStringLiteral("ISBN号校验位错误"));
    EXPECT_EQ(checkIsbnAsTyped(QStringLiteral("7-302-02368-9")), QStringLiteral("yes"));
    EXPECT_EQ(checkIsbnAsTyped(QStringLiteral("7-302-02368-8")), QStringLiteral("ISBN号校验位错误"));
    EXPECT_EQ(checkIsbnAsTyped(QStringLiteral("9787530000021")), QStringLiteral("yes"));
    EXPECT_EQ(checkIsbnAsTyped(QStringLiteral("978-7-5300-0002-1")), QStringLiteral("yes"));
    EXPECT_EQ(checkIsbnAsTyped(QStringLiteral("9787530000022")), QStringLiteral("ISBN号校验位错误"));
}

TEST(RecDeskImportForm, PreReadsTwoHundredAndReadsTheRestOnRequest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.iso"));
    korvel::test::writeFile(path, records(201));
    frmDaoru form;
    form.publicMarcFile = path;
    form.formLoad();
    EXPECT_EQ(form.Text3->text(), QStringLiteral("200"));
    EXPECT_EQ(form.Text4->text(), QStringLiteral("201"));
    EXPECT_EQ(form.Text2->text(), QStringLiteral("1"));
    EXPECT_EQ(form.Grid2->rowCount(), 200);
    EXPECT_EQ(form.Grid2->item(0, 1)->text(), QStringLiteral("书名1"));
    EXPECT_EQ(form.labJinDu->text(), QStringLiteral("预读结束"));
    EXPECT_FALSE(form.cmdJieShu->isEnabled());

    // During "&A 全部", import and close are refused.
    QTimer::singleShot(0, &form, [&form] {
        form.cmdclick[5]->click();
        form.close();
    });
    form.cmdclick[3]->click();
    EXPECT_EQ(fakeUi().texts(),
              QStringList({QStringLiteral("正在预读或者正在导入！请先结束预读或者结束导入！"),
                           QStringLiteral("预读还没有结束，请先结束预读！")}));
    EXPECT_EQ(form.Text3->text(), QStringLiteral("201"));
    EXPECT_EQ(form.Grid2->item(200, 1)->text(), QStringLiteral("书名201"));
}

TEST(RecDeskImportForm, KeepsTheLineEstimateUntilTheWholeFileIsRead)
{
    // 300 records, an empty line after each: 600 lines.
    QByteArray file;
    for (int i = 1; i <= 300; ++i)
        file += cnmarc(QStringLiteral("书名%1").arg(i)) + "\r\n\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.iso"));
    korvel::test::writeFile(path, file);
    frmDaoru form;
    form.publicMarcFile = path;
    form.formLoad();
    EXPECT_EQ(form.Text3->text(), QStringLiteral("200"));
    EXPECT_EQ(form.Text4->text(), QStringLiteral("600"));
    form.cmdclick[3]->click();
    EXPECT_EQ(form.Text3->text(), QStringLiteral("300"));
    EXPECT_EQ(form.Text4->text(), QStringLiteral("300"));
}

TEST(RecDeskImportForm, LeavingAnEditedRowWithYesKeepsTheRebuiltRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.iso"));
    korvel::test::writeFile(path, records(2));
    frmDaoru form;
    form.publicMarcFile = path;
    form.formLoad();
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    int titleRow = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 2) && grid->item(r, 2)->text() == QStringLiteral("200"))
            titleRow = r + 1;
    ASSERT_GT(titleRow, 0);
    grid->item(titleRow, 4)->setText(QStringLiteral("新书名"));
    form.editor().changeFlag = QStringLiteral("yes");
    fakeUi().answers.push_back(MsgResult::Yes);
    form.cmdTiMing[1]->click();
    EXPECT_EQ(form.Text2->text(), QStringLiteral("2"));
    EXPECT_EQ(form.records().row(0).title, QStringLiteral("新书名"));
    EXPECT_TRUE(form.records().row(0).record.contains(marc::toGbk(QStringLiteral("新书名"))));
    EXPECT_EQ(form.editor().changeFlag, QString());

    // An empty row empties the editor: no edit can land there.
    form.moveToRow(5);
    EXPECT_EQ(form.Text2->text(), QString());
    EXPECT_LE(grid->rowCount(), 2);
}

// 查看机读目录 labels each record's fields by the record's own format: a
// MARC 21 record of Zebra's examples by MARC 21's meanings (100 a personal
// name), the CNMARC record after it by CNMARC's (100 general processing data).
TEST(RecDeskImportForm, FieldNotesFollowEachRecordsFormat)
{
    const QByteArray examples = korvel::test::TestZServer::zebraSampleRecords();
    qsizetype at = 0;
    const QByteArray marc21 = marc::nextRecord(examples, &at).toByteArray();
    ASSERT_FALSE(marc21.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.iso"));
    korvel::test::writeFile(path, marc21 + "\r\n" + cnmarc(QStringLiteral("书名")) + "\r\n");
    frmDaoru form;
    form.publicMarcFile = path;
    form.formLoad();
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    const auto noteOf = [grid](const QString &tag) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 2) && grid->item(r, 2)->text() == tag)
                return grid->item(r, 1) ? grid->item(r, 1)->text() : QString();
        return QStringLiteral("(no field %1)").arg(tag);
    };
    EXPECT_EQ(noteOf(QStringLiteral("100")), QStringLiteral("主要款目—个人名称"));
    EXPECT_EQ(noteOf(QStringLiteral("245")), QStringLiteral("题名说明"));
    EXPECT_EQ(noteOf(QStringLiteral("260")), QStringLiteral("出版发行项"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    form.moveToRow(1);
    EXPECT_EQ(noteOf(QStringLiteral("200")), QStringLiteral("题名与责任说明"));
    EXPECT_EQ(noteOf(QStringLiteral("245")), QStringLiteral("(no field 245)"));
}

TEST(RecDeskImportForm, CheckRefusesALowerCaseCheckCharacter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.iso"));
    korvel::test::writeFile(path, cnmarc(QStringLiteral("书"), {korvel::test::field(
                                                                   "010", {korvel::test::sub('a', QStringLiteral("7-111-10000-x"))})}));
    frmDaoru form;
    form.publicMarcFile = path;
    form.formLoad();
    QString report;
    fakeUi().dialogHandlers[QStringLiteral("frmMessage")] = [&report](QDialog *d) {
        report = static_cast<FrmMessage *>(d)->report();
        return 0;
    };
    form.cmdclick[2]->click();
    EXPECT_TRUE(report.contains(QStringLiteral("【010$a】ISBN号校验位错误"))) << report.toStdString();
}

namespace {
class RecDeskRunTest : public korvel::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        connectionText() = setting();
    }
};
} // namespace

TEST_P(RecDeskRunTest, ImportsTheListedRecordsAndRefusesToQuitWhileRunning)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.iso"));
    korvel::test::writeFile(path, records(3));
    frmDaoru form;
    form.publicMarcFile = path;
    form.formLoad();
    QString summary;
    fakeUi().dialogHandlers[QStringLiteral("frmDaoRuJindu")] = [&summary](QDialog *d) {
        auto *run = static_cast<frmDaoRuJindu *>(d);
        run->RunImport();
        summary = run->labTishi->text();
        EXPECT_FALSE(run->barJinduTishi->isVisible());
        EXPECT_EQ(run->labJinDuShu->text(), QStringLiteral("处理完毕！"));
        return 1;
    };
    form.cmdclick[5]->click();
    EXPECT_EQ(summary, QStringLiteral("本次成功处理的记录数：3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taoluTable")).toInt(), 3);

    // "&Q 退出" during the run is refused; "&S 停止" ends it after the record in hand.
    fakeUi().dialogHandlers[QStringLiteral("frmDaoRuJindu")] = [&summary](QDialog *d) {
        auto *run = static_cast<frmDaoRuJindu *>(d);
        QTimer::singleShot(0, run, [run] {
            run->cmdQuit->click();
            run->cmdStop->click();
        });
        run->RunImport();
        summary = run->labTishi->text();
        return 1;
    };
    form.cmdclick[5]->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请先停止导入！"));
    EXPECT_EQ(summary, QStringLiteral("本次成功处理的记录数：1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taoluTable")).toInt(), 4);
}

TEST_P(RecDeskRunTest, AConnectionThatFailsStopsTheRunAfterOneMessage)
{
    RecordList list;
    list.row(0).record = cnmarc(QStringLiteral("甲"));
    list.row(1).record = cnmarc(QStringLiteral("乙"));
    connectionText() = QStringLiteral("PROVIDER=MSDASQL;Driver=SQLite;Database=/nonexistent/x.db;");
    frmDaoRuJindu run(list);
    run.Text2->setText(QStringLiteral("2"));
    run.RunImport();
    EXPECT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("【")));
    EXPECT_EQ(run.labTishi->text(), QStringLiteral("本次成功处理的记录数：0"));

    frmDaoRuJindu empty(list);
    empty.RunImport(); // nothing listed
    EXPECT_EQ(empty.labJinDuShu->text(), QStringLiteral("处理完毕！"));
    EXPECT_EQ(empty.labTishi->text(), QStringLiteral("本次成功处理的记录数：0"));
}

TEST_P(RecDeskRunTest, ARecordTooLongIsListedAndReportedUnderItsNumber)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.iso"));
    korvel::test::writeFile(path, cnmarc(QStringLiteral("书名1")) + "\r\n" +
                                      korvel::test::oversizedRecord(QStringLiteral("书名2")) + "\r\n" +
                                      cnmarc(QStringLiteral("书名3")) + "\r\n");
    frmDaoru form;
    form.publicMarcFile = path;
    form.formLoad();
    EXPECT_EQ(form.Text3->text(), QStringLiteral("3"));
    EXPECT_EQ(form.Text4->text(), QStringLiteral("3"));
    EXPECT_EQ(form.Grid2->item(1, 0)->text(), QStringLiteral("2"));
    EXPECT_TRUE(form.Grid2->item(1, 1)->text().contains(QStringLiteral("超过99999个字节")));
    EXPECT_EQ(form.Grid2->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(form.Grid2->item(2, 1)->text(), QStringLiteral("书名3"));

    QString summary, report;
    fakeUi().dialogHandlers[QStringLiteral("frmDaoRuJindu")] = [&summary](QDialog *d) {
        auto *run = static_cast<frmDaoRuJindu *>(d);
        run->RunImport();
        summary = run->labTishi->text();
        return 1;
    };
    fakeUi().dialogHandlers[QStringLiteral("frmMessage")] = [&report](QDialog *d) {
        report = static_cast<FrmMessage *>(d)->report();
        return 0;
    };
    form.cmdclick[5]->click();
    EXPECT_EQ(summary, QStringLiteral("本次成功处理的记录数：2"));
    EXPECT_TRUE(report.startsWith(QStringLiteral("第2条记录")) && report.contains(QStringLiteral("超过99999个字节")))
        << report.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taoluTable")).toInt(), 2);
}

KORVEL_DB_TESTS(RecDeskRunTest);
