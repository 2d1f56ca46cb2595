// Splitting and merging record files: the jobs on real files, and the two
// windows offscreen with the scripted seam.
#include "recordfixture.h"
#include "marcfiles/marcfilejobs.h"
#include "marcfiles/ui/frmcutfile.h"
#include "marcfiles/ui/frmunionfile.h"
#include "support/fakeui.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace korvel;
using namespace korvel::marcfiles;
using korvel::test::cnmarc;
using korvel::test::fakeUi;
using korvel::test::writeFile;

namespace {

QByteArray record(int i)
{
    return cnmarc(QStringLiteral("书名%1").arg(i));
}

// n records, one per line as this system writes them, numbered from first.
QByteArray records(int n, int first = 1)
{
    QByteArray file;
    for (int i = first; i < first + n; ++i)
        file += record(i) + "\r\n";
    return file;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How many records yaz-marcdump reads from a file; -1 when it cannot run.
int yazRecords(const QString &path)
{
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    EXPECT_FALSE(yaz.isEmpty()) << "yaz-marcdump (package yaz) is not installed";
    QProcess p;
    p.start(yaz, {QStringLiteral("-i"), QStringLiteral("marc"), QStringLiteral("-o"), QStringLiteral("line"), path});
    if (!p.waitForFinished(30000))
        return -1;
    int n = 0;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.size() == 24 && line.endsWith("450 "))
            ++n; // a leader
    return n;
}

struct Dir {
    QTemporaryDir tmp;
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
};

} // namespace

TEST(SplitJob, FillsNumberedFilesUpToTheLimit)
{
    struct Case {
        int records;
        QList<int> perFile; // records of 700, 701 …
        QStringList lines;  // the report's file lines, by number
    } cases[] = {
        {2500, {1000, 1000, 500}, {"700:1000", "701:1000", "702:500"}},
        {2000, {1000, 1000}, {"700:1000", "701:1000"}},
        {0, {0}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.records);
        Dir dir;
        writeFile(dir.path("src.iso"), records(k.records));
        const auto target = SplitTarget::of(dir.path("books.iso"));
        ASSERT_TRUE(target);
        SplitJob job(dir.path("src.iso"), *target, 1000);
        ASSERT_TRUE(job.run()) << job.errorString().toStdString();
        EXPECT_EQ(job.total(), k.records);
        int number = 700;
        int next = 1;
        for (int count : k.perFile) {
            const QString name = target->nameOf(number++);
            EXPECT_EQ(readFile(name), records(count, next)) << name.toStdString();
            next += count;
            if (count > 0)
                EXPECT_EQ(yazRecords(name), count);
        }
        EXPECT_FALSE(QFile::exists(target->nameOf(number)));
        QString lines;
        for (const QString &l : k.lines)
            lines += QStringLiteral("文件{%1}保存了%2条记录！\r\n")
                         .arg(target->nameOf(l.left(3).toInt()), l.mid(4));
        EXPECT_EQ(job.report(), QStringLiteral("【源文件】\r\n文件{%1处理了%2条记录！\r\n【目标文件】\r\n")
                                        .arg(dir.path("src.iso"))
                                        .arg(k.records)
                                        + lines);
    }
}

TEST(SplitJob, WritesTheSameFilesWhateverTheSourceLayout)
{
    QByteArray runOn, broken;
    for (int i = 1; i <= 25; ++i) {
        runOn += record(i);
        const QByteArray r = record(i);
        broken += "\r\n" + r.left(20) + "\n" + r.mid(20, 30) + "\r" + r.mid(50) + "\r\n";
    }
    const QByteArray layouts[] = {records(25), runOn, broken + "00042nam unfinished"};
    for (const QByteArray &layout : layouts) {
        Dir dir;
        writeFile(dir.path("src.iso"), layout);
        const auto target = SplitTarget::of(dir.path("out.iso"));
        SplitJob job(dir.path("src.iso"), *target, 10);
        ASSERT_TRUE(job.run());
        EXPECT_EQ(readFile(target->nameOf(700)), records(10, 1));
        EXPECT_EQ(readFile(target->nameOf(701)), records(10, 11));
        EXPECT_EQ(readFile(target->nameOf(702)), records(5, 21));
    }
}

TEST(SplitJob, ReadsTargetAndLimit)
{
    const auto t = SplitTarget::of(QStringLiteral("  /data/out/books.iso "));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->nameOf(700), QStringLiteral("/data/out/books700.iso"));
    EXPECT_EQ(t->nameOf(800), QStringLiteral("/data/out/books800.iso"));
    EXPECT_EQ(t->pattern(), QStringLiteral("/data/out/books7??.iso"));
    for (const char *bad : {"books.iso", "/data/books", "/data/books.is", "/data/.iso/x"})
        EXPECT_FALSE(SplitTarget::of(QString::fromLatin1(bad))) << bad;

    struct Case {
        const char *text;
        SplitLimit::Check check;
        qint64 value;
    } limits[] = {
        {"1000", SplitLimit::Check::Ok, 1000}, {"10", SplitLimit::Check::Ok, 10},
        {" 10.4", SplitLimit::Check::Ok, 10},  {"9", SplitLimit::Check::TooSmall, 9},
        {"", SplitLimit::Check::NotANumber, 0}, {"1o0", SplitLimit::Check::NotANumber, 0},
    };
    for (const Case &k : limits) {
        const SplitLimit l = SplitLimit::of(QString::fromLatin1(k.text));
        EXPECT_EQ(l.check, k.check) << k.text;
        if (k.check != SplitLimit::Check::NotANumber)
            EXPECT_EQ(l.value, k.value) << k.text;
    }
}

TEST(SplitJob, FindsEveryNumberedFileItCouldWrite)
{
    Dir dir;
    for (const char *name : {"books700.iso", "books799.iso", "books800.iso", "books1000.iso", "books699.iso",
                             "books0700.iso", "books700.txt", "other700.iso", "books7a0.iso"})
        writeFile(dir.path(QString::fromLatin1(name)), "x");
    const auto t = SplitTarget::of(dir.path("books.iso"));
    QStringList found = t->existing();
    found.sort();
    EXPECT_EQ(found, QStringList({dir.path("books1000.iso"), dir.path("books700.iso"), dir.path("books799.iso"),
                                  dir.path("books800.iso")}));
}

TEST(MergeJob, CopiesEachListedSourceInOrder)
{
    Dir dir;
    writeFile(dir.path("a.iso"), records(3, 1));
    // Run on in one line and broken over lines: still one record, one CR LF.
    const QByteArray b = records(5, 4);
    QByteArray bRunOn = b;
    bRunOn.replace("\r\n", "");
    writeFile(dir.path("b.iso"), bRunOn.left(100) + "\n" + bRunOn.mid(100));
    writeFile(dir.path("empty.iso"), "\r\n\r\n");
    writeFile(dir.path("all.iso"), "old content that must go");

    MergeJob job({dir.path("a.iso"), dir.path("b.iso"), dir.path("empty.iso"), dir.path("a.iso")},
                 dir.path("all.iso"));
    ASSERT_TRUE(job.run()) << job.errorString().toStdString();
    EXPECT_EQ(readFile(dir.path("all.iso")), records(3, 1) + b + records(3, 1));
    EXPECT_EQ(yazRecords(dir.path("all.iso")), 11);
    EXPECT_EQ(job.report(), QStringLiteral("【源文件】\r\n"
                                           "文件{%1}处理了3条记录！\r\n"
                                           "文件{%2}处理了5条记录！\r\n"
                                           "文件{%3}处理了0条记录！\r\n"
                                           "文件{%1}处理了3条记录！\r\n"
                                           "\r\n【目标文件】\r\n文件{%4}保存了11条记录！")
                                .arg(dir.path("a.iso"), dir.path("b.iso"), dir.path("empty.iso"),
                                     dir.path("all.iso")));
}

TEST(MarcFileJobs, CopyARecordTooLongForIso2709WholeInItsPlace)
{
    // Over 99999 bytes, between two ordinary records, its lines wrapped;
    // an unfinished record of that size ends the file.
    const QByteArray huge = korvel::test::oversizedRecord(QStringLiteral("长记录"));
    Dir dir;
    writeFile(dir.path("src.iso"), record(1) + "\r\n" + huge.left(60000) + "\r\n" + huge.mid(60000) + "\r\n" +
                                       record(3) + "\r\n" + QByteArray(120000, 'u'));

    const auto target = SplitTarget::of(dir.path("part.iso"));
    SplitJob split(dir.path("src.iso"), *target, 1);
    ASSERT_TRUE(split.run()) << split.errorString().toStdString();
    EXPECT_EQ(split.total(), 3);
    EXPECT_EQ(readFile(target->nameOf(700)), record(1) + "\r\n");
    EXPECT_TRUE(readFile(target->nameOf(701)) == huge + "\r\n"); // byte for byte
    EXPECT_EQ(readFile(target->nameOf(702)), record(3) + "\r\n");
    EXPECT_FALSE(QFile::exists(target->nameOf(703))); // nothing of the unfinished one
    EXPECT_TRUE(split.report().contains(QStringLiteral("处理了3条记录")));

    MergeJob merge({dir.path("src.iso"), target->nameOf(701)}, dir.path("all.iso"));
    ASSERT_TRUE(merge.run()) << merge.errorString().toStdString();
    EXPECT_EQ(merge.total(), 4);
    EXPECT_TRUE(readFile(dir.path("all.iso")) ==
                record(1) + "\r\n" + huge + "\r\n" + record(3) + "\r\n" + huge + "\r\n");
    EXPECT_EQ(merge.sourceLines(), QStringLiteral("文件{%1}处理了3条记录！\r\n文件{%2}处理了1条记录！\r\n")
                                       .arg(dir.path("src.iso"), target->nameOf(701)));
}

TEST(MergeJob, KnowsTheTargetAmongTheSourcesByItsCanonicalPath)
{
    Dir dir;
    writeFile(dir.path("a.iso"), records(2));
    ASSERT_TRUE(QDir().mkdir(dir.path("sub")));
    ASSERT_TRUE(QFile::link(dir.path("a.iso"), dir.path("link.iso")));
    struct Case {
        QString target;
        bool isSource;
    } cases[] = {
        {dir.path("a.iso"), true},
        {dir.path("sub/../a.iso"), true},
        {dir.path("link.iso"), true},
        {dir.path("A.iso"), false}, // letter case counts, as on the file system
        {dir.path("sub/a.iso"), false},
    };
    for (const Case &k : cases) {
        MergeJob job({dir.path("a.iso")}, k.target);
        EXPECT_EQ(job.targetIsSource(), k.isSource) << k.target.toStdString();
        if (k.isSource) {
            EXPECT_FALSE(job.run());
            EXPECT_EQ(readFile(dir.path("a.iso")), records(2));
        }
    }
}

// The windows.

namespace {

struct ReportSink {
    QStringList reports;
    MarcFileWindowSetup setup()
    {
        MarcFileWindowSetup s;
        s.showReport = [this](QWidget *, const QString &text) { reports << text; };
        return s;
    }
};

} // namespace

TEST(FrmCutFile, SplitsReportsAndOffersTheFolder)
{
    Dir dir;
    writeFile(dir.path("src.iso"), records(25));
    writeFile(dir.path("books800.iso"), "left by an earlier split");
    ReportSink sink;
    frmCutFile w(sink.setup());
    w.Text1[0]->setText(dir.path("src.iso"));
    w.Text1[1]->setText(dir.path("books.iso"));
    w.Text2->setText(QStringLiteral("10.4"));
    fakeUi().answers = {MsgResult::Yes, MsgResult::Yes};
    w.cmdClick[0]->click();

    ASSERT_GE(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("选择的路径下存在形如\r\n【%1】的文件；继续则可能被覆盖。是否继续？")
                                             .arg(dir.path("books7??.iso")));
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(fakeUi().messages[1].text, QStringLiteral("是否查看该目标文件？"));
    EXPECT_FALSE(QFile::exists(dir.path("books800.iso"))); // confirmed: deleted
    EXPECT_EQ(readFile(dir.path("books702.iso")), records(5, 21));
    ASSERT_EQ(sink.reports.size(), 1);
    EXPECT_TRUE(sink.reports[0].contains(QStringLiteral("处理了25条记录")));
    ASSERT_EQ(fakeUi().urls.size(), 1u);
    EXPECT_EQ(fakeUi().urls[0].toLocalFile(), dir.path(QString()));
    EXPECT_EQ(w.labJinDu->text(), QStringLiteral("处理结束"));
    EXPECT_EQ(w.labShuDo->text(), QStringLiteral("成功处理：25条"));
    EXPECT_TRUE(w.cmdClick[0]->isEnabled());
    EXPECT_FALSE(w.Text2->isReadOnly());
}

TEST(FrmCutFile, RefusesWhatItCannotSplit)
{
    Dir dir;
    writeFile(dir.path("books700.iso"), records(12));
    struct Case {
        const char *name;
        QString source, target;
        const char *limit;
        QString message; // "" when nothing is said
        bool asks = false;
    } cases[] = {
        {"no source", QString(), dir.path("books.iso"), "1000", QString()},
        {"missing source", dir.path("none.iso"), dir.path("books.iso"), "1000",
         QStringLiteral("文件[%1不存在！").arg(dir.path("none.iso"))},
        {"limit not a number", dir.path("books700.iso"), dir.path("x.iso"), "abc",
         QStringLiteral("请输入每个拆分文件的最大记录数！")},
        {"limit too small", dir.path("books700.iso"), dir.path("x.iso"), "9",
         QStringLiteral("每个拆分文件的最大记录数太小！最好不要小于10！")},
        {"no extension", dir.path("books700.iso"), dir.path("books"), "10", QString()},
        {"no folder", dir.path("books700.iso"), QStringLiteral("books.iso"), "10", QString()},
        // The source is one of the names the split would write or delete.
        {"source among the outputs", dir.path("books700.iso"), dir.path("books.iso"), "10",
         QStringLiteral("源文件不能是拆分后的文件！请选择其他的目标文件名。")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        fakeUi().reset();
        frmCutFile w;
        w.Text1[0]->setText(k.source);
        w.Text1[1]->setText(k.target);
        w.Text2->setText(QString::fromLatin1(k.limit));
        w.cmdClick[0]->click();
        EXPECT_EQ(fakeUi().texts(), k.message.isEmpty() ? QStringList() : QStringList{k.message});
        EXPECT_FALSE(w.labJinDu->isVisible());
        EXPECT_EQ(readFile(dir.path("books700.iso")), records(12));
        EXPECT_EQ(QDir(dir.tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("books700.iso")});
    }
}

TEST(FrmCutFile, RefusesToCloseWhileRunningAndRecoversFromAFailure)
{
    Dir dir;
    writeFile(dir.path("src.iso"), records(30));
    frmCutFile w;
    w.show();
    w.Text1[0]->setText(dir.path("src.iso"));
    w.Text1[1]->setText(dir.path("books.iso"));
    w.Text2->setText(QStringLiteral("10"));
    // A close request and a second click arrive while the job yields.
    bool busy = false;
    QTimer::singleShot(0, &w, [&] {
        busy = w.running() && !w.cmdClick[0]->isEnabled() && !w.cmdSelect[0]->isEnabled() && w.Text2->isReadOnly();
        w.close();
        w.cmdClick[0]->click();
    });
    fakeUi().answers = {MsgResult::No};
    w.cmdClick[0]->click();
    EXPECT_TRUE(busy);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(fakeUi().texts().first(), QStringLiteral("处理还没有结束，请先结束处理！"));
    EXPECT_EQ(readFile(dir.path("books702.iso")), records(10, 21));

    // A target folder that does not exist: the error, then idle again.
    fakeUi().reset();
    w.Text1[1]->setText(dir.path("gone/books.iso"));
    w.cmdClick[0]->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("【cmdClick】")));
    EXPECT_FALSE(w.running());
    EXPECT_EQ(w.labJinDu->text(), QStringLiteral("处理结束"));
    EXPECT_TRUE(w.cmdClick[0]->isEnabled());

    fakeUi().answers = {MsgResult::No};
    w.cmdClick[1]->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(fakeUi().messages.back().text, QStringLiteral("确实要退出吗？"));
    EXPECT_EQ(fakeUi().messages.back().defaultButton, MsgDefault::Second);
    fakeUi().answers = {MsgResult::Yes};
    w.cmdClick[1]->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(FrmUnionFile, MergesTheListAndRefusesASourceAsTarget)
{
    Dir dir;
    writeFile(dir.path("a.iso"), records(3, 1));
    writeFile(dir.path("b.iso"), records(5, 4));
    ReportSink sink;
    frmUnionFile w(sink.setup());
    fakeUi().files = {dir.path("a.iso"), dir.path("b.iso"), QString(), dir.path("a.iso")};
    for (int i = 0; i < 4; ++i)
        w.cmdSelect[0]->click();
    ASSERT_EQ(w.List1->count(), 3); // the cancelled dialog adds nothing
    w.List1->setCurrentRow(2);
    w.cmdSelect[1]->click();
    ASSERT_EQ(w.List1->count(), 2);

    w.Text1->setText(dir.path("sub/../a.iso"));
    w.cmdClick[0]->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("合并目标文件不能为源文件！")});

    fakeUi().reset();
    writeFile(dir.path("all.iso"), "old");
    w.Text1->setText(dir.path("all.iso"));
    fakeUi().answers = {MsgResult::Yes, MsgResult::Yes};
    w.cmdClick[0]->click();
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[0].text, dir.path("all.iso") + QStringLiteral("已经存在。要替换吗？"));
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::First);
    EXPECT_EQ(readFile(dir.path("all.iso")), records(8));
    ASSERT_EQ(sink.reports.size(), 1);
    EXPECT_TRUE(sink.reports[0].endsWith(QStringLiteral("保存了8条记录！")));
    ASSERT_EQ(fakeUi().urls.size(), 1u);
    EXPECT_EQ(fakeUi().urls[0].toLocalFile(), dir.tmp.path());
    EXPECT_EQ(w.labJinDu->text(), QStringLiteral("处理结束"));
    EXPECT_EQ(w.List1->count(), 2);

    // A source that cannot be read stops the job; the window is idle again.
    fakeUi().reset();
    w.List1->addItem(dir.path("missing.iso"));
    fakeUi().answers = {MsgResult::Yes};
    w.cmdClick[0]->click();
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("【cmdClick】")));
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_FALSE(w.Text1->isReadOnly());
    EXPECT_FALSE(w.running());
}

// RemoteDesk's look: the desktop colour really fills the window behind the
// light-yellow texts, and the windows' own message boxes keep the standard
// colours.
TEST(MarcFileWindows, RemoteDeskLookStopsAtItsMessageBoxes)
{
    const QString desktop = QStringLiteral("#3a6ea5");
    const QString lightYellow = QStringLiteral("#ffffc0");
    MarcFileWindowSetup setup;
    setup.look = MarcFileWindowSetup::Look::RemoteDesk;
    frmCutFile cut(setup);
    frmUnionFile merge(setup);
    for (MarcFileWindow *w : {static_cast<MarcFileWindow *>(&cut), static_cast<MarcFileWindow *>(&merge)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        EXPECT_EQ(w->palette().color(w->backgroundRole()).name(), desktop);
        const QImage image = w->grab().toImage();
        EXPECT_EQ(image.pixelColor(2, image.height() - 3).name(), desktop); // the margin, as drawn
        auto *frame = w->findChild<QGroupBox *>();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->palette().color(QPalette::WindowText).name(), lightYellow);
        EXPECT_EQ(w->labJinDu->palette().color(w->labJinDu->foregroundRole()).name(), QStringLiteral("#ff0000"));

        QMessageBox box(w);
        box.setText(QStringLiteral("确实要退出吗？"));
        box.show();
        auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->palette().color(label->foregroundRole()).name(),
                  QApplication::palette(label).color(QPalette::WindowText).name());
        EXPECT_EQ(box.palette().color(box.backgroundRole()).name(), QApplication::palette(&box).color(QPalette::Window).name());
        w->hide();
    }
}
