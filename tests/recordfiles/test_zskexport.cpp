// The catalogue export: the record of a title, the export run over the
// title list, the details window and the copy-cataloguing store browser,
// on both databases.
#include "recordfixture.h"
#include "recordfiles/catalogueviews.h"
#include "common/report/reportdata.h"
#include "common/ui/lazyrowsmodel.h"
#include "common/ui/report/reportprinter.h"
#include "recordfiles/recglobals.h"
#include "recordfiles/zskexport.h"
#include "recordfiles/ui/marcmain.h"
#include "recordfiles/ui/recforms.h"
#include "recordfiles/ui/recsublib.h"
#include "common/globals.h"
#include "common/ui/programstart.h"
#include "common/ui/scklistfrm.h"
#include "recordfiles/ui/tlklistfrm.h"
#include "recordfiles/ui/zsklistfrm.h"
#include "support/blockdelete.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"
#include "support/listdeleterace.h"

#include <QDir>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSqlQuery>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace korvel;
using namespace korvel::recordfiles;
using korvel::test::fakeUi;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The directory entries of a record: tag, length, start.
QStringList directory(const QByteArray &record)
{
    QStringList entries;
    const qsizetype end = record.indexOf('\x1E');
    for (qsizetype at = 24; at + 12 <= end; at += 12)
        entries << QString::fromLatin1(record.mid(at, 3) + ' ' + record.mid(at + 3, 4) + ' ' + record.mid(at + 7, 5));
    return entries;
}

// What yaz-marcdump prints of a file ("-i marc -o line"), its records read
// in `from` (GBK by default) and shown in UTF-8.
QString yazDump(const QString &path, const QString &from = QStringLiteral("GBK"))
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump")),
            {QStringLiteral("-f"), from, QStringLiteral("-t"), QStringLiteral("UTF-8"), QStringLiteral("-i"),
             QStringLiteral("marc"), QStringLiteral("-o"), QStringLiteral("line"), path});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

ZskTitle title42()
{
    ZskTitle t;
    t.zskid = 42;
    t.isbn = QStringLiteral("7-5000-0001-1");
    t.lagclass = QStringLiteral("chi");
    t.bookname = QStringLiteral("中国");
    t.author = QStringLiteral("编委会");
    t.pubplace = QStringLiteral("北京");
    t.publisher = QStringLiteral("某出版社");
    t.pubdate = QStringLiteral("2003");
    t.classcode = QStringLiteral("K20");
    return t;
}

} // namespace

TEST(ZskRecord, BuildsTheWorkedExampleByteForByte)
{
    const QByteArray r = buildZskRecord(title42());
    ASSERT_EQ(r.size(), 185);
    EXPECT_EQ(r.left(24), QByteArray("00185nam  2200097   450 "));
    EXPECT_EQ(directory(r), QStringList({"001 0011 00000", "010 0018 00011", "101 0008 00029", "200 0017 00037",
                                         "210 0025 00054", "690 0008 00079"}));
    EXPECT_EQ(r.mid(97, 11), QByteArray("vorek00042\x1E"));
    EXPECT_TRUE(r.endsWith("K20\x1E\x1D"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.iso"));
    korvel::test::writeFile(path, r + "\r\n");
    const QString dump = yazDump(path);
    EXPECT_TRUE(dump.contains(QStringLiteral("200 1  $a 中国 $f 编委会"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("210    $a 北京 $c 某出版社 $d 2003"))) << dump.toStdString();
}

TEST(ZskRecord, WritesOnlyTheFieldsWhoseSourcesArePresent)
{
    auto only = [](auto set) {
        ZskTitle t;
        t.zskid = 7;
        set(t);
        QStringList tags;
        for (const QString &e : directory(buildZskRecord(t)))
            tags << e.left(3);
        return tags.join(u',');
    };
    EXPECT_EQ(only([](ZskTitle &t) { t.bookname = QStringLiteral("书"); }), QStringLiteral("001,200"));
    EXPECT_EQ(only([](ZskTitle &t) { t.author = QStringLiteral("某"); }), QStringLiteral("001"));
    EXPECT_EQ(only([](ZskTitle &t) { t.publisher = QStringLiteral("社"); }), QStringLiteral("001"));
    EXPECT_EQ(only([](ZskTitle &t) { t.measure = QStringLiteral("26cm"); }), QStringLiteral("001"));
    EXPECT_EQ(only([](ZskTitle &t) { t.booksauthor = QStringLiteral("某"); }), QStringLiteral("001"));
    EXPECT_EQ(only([](ZskTitle &t) { t.pages = 0; }), QStringLiteral("001,215"));
    EXPECT_EQ(only([](ZskTitle &t) {
                  t.books = QStringLiteral("丛书");
                  t.ztc = QStringLiteral("主题");
              }),
              QStringLiteral("001,225,606"));

    // Subfields in the written order; 215 puts $e before $d.
    ZskTitle t;
    t.zskid = 7;
    t.pubdate = QStringLiteral("2001");
    t.pages = 350;
    t.measure = QStringLiteral("26cm");
    t.appendix = QStringLiteral("光盘");
    const QByteArray r = buildZskRecord(t);
    EXPECT_TRUE(r.contains("vorek00007\x1E"));
    EXPECT_TRUE(r.contains("  \x1F" "d2001\x1E"));
    EXPECT_TRUE(r.contains(QByteArray("  \x1F" "a350\x1F" "e") + marc::toGbk(QStringLiteral("光盘")) + "\x1F" "d26cm\x1E"));
}

TEST(ZskRecord, KeepsDirectoryAndDataInStepForLongIdsAndOddText)
{
    ZskTitle t;
    t.zskid = 123456;
    t.bookname = QStringLiteral("A\U0001F600B\x1E" "C"); // outside GBK, and a separator
    const QByteArray r = buildZskRecord(t);
    ASSERT_FALSE(r.isEmpty());
    const QStringList dir = directory(r);
    ASSERT_EQ(dir.size(), 3);
    EXPECT_EQ(dir.first(), QStringLiteral("001 0012 00000"));
    EXPECT_TRUE(r.contains("vorek123456\x1E"));
    // The emoji is written whole in UTF-8, which a 100 declares.
    EXPECT_EQ(dir.at(1), QStringLiteral("100 0041 00012"));
    EXPECT_EQ(dir.at(2), QStringLiteral("200 0013 00053"));
    EXPECT_TRUE(r.contains("\x1F" "aA\xF0\x9F\x98\x80" "B C\x1E"));
    // The leader's length is the record's, the base address where the data starts.
    EXPECT_EQ(r.left(5).toInt(), r.size());
    const int base = r.mid(12, 5).toInt();
    EXPECT_EQ(r.at(base - 1), '\x1E');
    EXPECT_EQ(base + 12 + 41 + 13 + 1, r.size());

    QTemporaryDir d;
    korvel::test::writeFile(d.filePath(QStringLiteral("x.iso")), r + "\r\n");
    const QString dump = yazDump(d.filePath(QStringLiteral("x.iso")), QStringLiteral("UTF-8"));
    EXPECT_TRUE(dump.contains(QStringLiteral("001 vorek123456"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("200 1  $a A\U0001F600B C"))) << dump.toStdString();
}

namespace {

class ZskExportTest : public korvel::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        connectionText() = setting();
    }

    void addTitle(int id, const QString &name)
    {
        exec(QStringLiteral("insert into zsk (zskid,bookname,pages,bookcount,catatime) values (?,?,NULL,1,?)"),
             {id, name, QDate(2020, 3, 4)});
    }
};

} // namespace

TEST_P(ZskExportTest, ExportsTheListUntilStoppedAndNeverOverwrites)
{
    for (int i = 1; i <= 20; ++i)
        addTitle(i, QStringLiteral("书名%1").arg(i));
    ZSKListFrm list;
    list.setStrOrderby(QStringLiteral("bookname"));
    list.loadData({}, QStringLiteral("zskid Asc"));
    ASSERT_EQ(list.keyCell(19), QStringLiteral("20"));
    EXPECT_EQ(list.grid()->headerText(1), QStringLiteral("isbn"));
    EXPECT_EQ(list.grid()->cellText(0, 7), QStringLiteral("2020/03/04"));
    EXPECT_EQ(list.lCounts->text(), QStringLiteral("记录数：20"));

    const QString file = m_dir.filePath(QStringLiteral("out.iso"));
    fakeUi().files = {file};
    // "&T 停止" after rows 2 and 5: No goes on, Yes ends after row 5.
    QObject::connect(&list, &ZSKListFrm::exported, &list, [&](qint64 row) {
        if (row == 2 || row == 5)
            list.button(4)->click();
        // While the export runs it cannot be started again, nor the window closed.
        EXPECT_FALSE(list.button(3)->isEnabled());
        if (row == 1)
            EXPECT_FALSE(list.close());
    });
    fakeUi().answers = {MsgResult::Ok, MsgResult::No, MsgResult::Yes};
    list.button(3)->click();
    QStringList asked;
    for (const auto &m : fakeUi().messages)
        if (m.buttons == MsgButtons::YesNo)
            asked << m.text;
    EXPECT_EQ(asked, QStringList({QStringLiteral("已经成功导出2条数据。确定要终止导出吗？"),
                                  QStringLiteral("已经成功导出5条数据。确定要终止导出吗？")}));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("本次操作成功导出5条数据\r\n以marc格式保存在文件%1中。").arg(file));
    const QByteArray bytes = readAll(file);
    EXPECT_EQ(bytes.count("\x1D\r\n"), 5);
    EXPECT_TRUE(bytes.startsWith(buildZskRecord([] {
        ZskTitle t;
        t.zskid = 1;
        t.bookname = QStringLiteral("书名1");
        return t;
    }())));
    EXPECT_FALSE(list.button(3)->isEnabled()); // stopped: no new export in this window

    // The dialog keeps its name: a cancel names the same file, which exists.
    ZSKListFrm again;
    again.loadData({}, QString());
    fakeUi().reset();
    fakeUi().files = {file};
    again.button(3)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("选择的路径下已经存在输入的文件名。请重新输入marc数据文件名！"));
    EXPECT_EQ(readAll(file), bytes);
}

TEST_P(ZskExportTest, EmptyListAndVanishedTitles)
{
    ZSKListFrm list;
    list.loadData({QStringLiteral("bookname=?"), {QStringLiteral("无")}}, QString());
    EXPECT_EQ(list.lCounts->text(), QStringLiteral("要导出的记录数：0"));
    EXPECT_TRUE(list.strSQL().isEmpty());
    const QString empty = m_dir.filePath(QStringLiteral("empty.iso"));
    fakeUi().files = {empty};
    list.button(3)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("本次操作成功导出0条数据\r\n以marc格式保存在文件%1中。").arg(empty));
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_TRUE(readAll(empty).isEmpty());

    // A title deleted after the list was loaded is named, not written.
    addTitle(1, QStringLiteral("甲"));
    addTitle(2, QStringLiteral("乙"));
    list.loadData({}, QStringLiteral("zskid Asc"));
    exec(QStringLiteral("delete from zsk where zskid=1"));
    fakeUi().reset();
    const QString out = m_dir.filePath(QStringLiteral("two.iso"));
    fakeUi().files = {out};
    list.button(3)->click();
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("本次操作成功导出1条数据")));
    EXPECT_TRUE(fakeUi().lastText().contains(QStringLiteral("没有导出（控制号）：\r\n1 ")));
    EXPECT_EQ(readAll(out).count('\x1D'), 1);

    // A file that cannot be created: a message, never success.
    fakeUi().reset();
    fakeUi().files = {m_dir.filePath(QStringLiteral("no/such/folder.iso"))};
    list.button(3)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("无法创建文件")));
}

// Titles with letters GBK lacks are exported whole as UTF-8 records that
// say so in 100 $a, beside GBK records of the others: yaz-marcdump, told
// each record's set, reads every title back, and the end message counts
// them all.
TEST_P(ZskExportTest, TitlesOutsideGbkAreExportedWholeAsUtf8Records)
{
    const QStringList outside = {QStringLiteral("τέλος ς"), QStringLiteral("İzmir"), QStringLiteral("ılık"),
                                 QStringLiteral("Straße"), QStringLiteral("GROẞ"), QStringLiteral("ſcience"),
                                 QStringLiteral("5 \u212A"), QStringLiteral("École"), QStringLiteral("Æsop"),
                                 QStringLiteral("ίδιος 数据")};
    const QStringList inside = {QStringLiteral("数据结构"), QStringLiteral("é ü"), QStringLiteral("Plain"),
                                QStringLiteral("σ α Ω"), QStringLiteral("·—（）"), QStringLiteral("中国通史"),
                                QStringLiteral("①Ⅰ"), QStringLiteral("nǚ lǜ"), QStringLiteral("Москва"),
                                QStringLiteral("题名"), QStringLiteral("编委会")};
    QStringList titles;
    for (int i = 0; i < 11; ++i) {
        titles << inside[i];
        if (i < 10)
            titles << outside[i];
    }
    ASSERT_EQ(titles.size(), 21);
    for (int i = 0; i < titles.size(); ++i)
        addTitle(i + 1, titles[i]);
    ZSKListFrm list;
    list.loadData({}, QStringLiteral("zskid Asc"));
    const QString file = m_dir.filePath(QStringLiteral("letters.iso"));
    fakeUi().files = {file};
    list.button(3)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("本次操作成功导出21条数据\r\n以marc格式保存在文件%1中。").arg(file));
    EXPECT_FALSE(readAll(file).contains('?'));

    const QStringList gbkRecords = yazDump(file).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    const QStringList utf8Records = yazDump(file, QStringLiteral("UTF-8")).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(gbkRecords.size(), 21);
    ASSERT_EQ(utf8Records.size(), 21);
    const QString declaresUtf8 = QStringLiteral("100    $a") + QString(27, u' ') + QStringLiteral("50");
    for (int i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        const bool utf8 = outside.contains(titles[i]);
        const QString &dump = utf8 ? utf8Records[i] : gbkRecords[i];
        EXPECT_TRUE(dump.split(u'\n').contains(QStringLiteral("200 1  $a ") + titles[i])) << dump.toStdString();
        EXPECT_EQ(dump.contains(declaresUtf8), utf8) << dump.toStdString();
    }
}

TEST_P(ZskExportTest, AFailedListQueryLeavesTheListAsItWas)
{
    addTitle(1, QStringLiteral("甲"));
    ZSKListFrm list;
    list.loadData({}, QString());
    ASSERT_EQ(list.keyCell(0), QStringLiteral("1"));
    const QString sql = list.strSQL();
    list.loadData({QStringLiteral("nosuchcolumn=?"), {1}}, QString());
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！")));
    EXPECT_EQ(list.keyCell(0), QStringLiteral("1"));
    EXPECT_EQ(list.lCounts->text(), QStringLiteral("记录数：1"));
    EXPECT_EQ(list.strSQL(), sql);
}

// A list longer than one read shows its first rows at once and the rest as
// it is scrolled: the rows of its statement in their order. The export of a
// list scrolled no further writes every title of it, in the list's order.
TEST_P(ZskExportTest, ALongListReadsOnDemandAndTheExportCoversEveryTitle)
{
    // 600 titles whose names run in another order than their ids; the
    // condition leaves 400 of them.
    QList<ZskTitle> expected;
    {
        Connection c = connect();
        Transaction t(c);
        ASSERT_TRUE(t.started());
        for (int i = 1; i <= 600; ++i) {
            ZskTitle title;
            title.zskid = i;
            title.bookname = QStringLiteral("书%1").arg(i * 7 % 600, 3, 10, QLatin1Char('0'));
            title.author = QStringLiteral("著者%1").arg(i);
            ASSERT_TRUE(c.exec(QStringLiteral("insert into zsk (zskid,bookname,author,pages,bookcount) "
                                              "values (?,?,?,NULL,?)"),
                               {i, title.bookname, title.author, i % 3}))
                << c.errorText().toStdString();
            if (i % 3 > 0)
                expected.append(title);
        }
        ASSERT_TRUE(t.commit());
    }
    std::sort(expected.begin(), expected.end(),
              [](const ZskTitle &a, const ZskTitle &b) { return a.bookname > b.bookname; });
    const SqlWhere where{QStringLiteral("bookcount>?"), {0}};
    const QString order = QStringLiteral("bookname desc");

    ZSKListFrm list;
    list.resize(800, 600);
    list.show();
    list.loadData(where, order);
    auto *rows = qobject_cast<LazyRowsModel *>(list.grid()->model());
    ASSERT_NE(rows, nullptr);
    EXPECT_LT(rows->loadedRows(), 400);
    EXPECT_EQ(list.lCounts->text(), QStringLiteral("记录数：400"));
    EXPECT_EQ(list.selectedKeysBottomUp(), QStringList{QString::number(expected.first().zskid)});
    for (int i = 0; i < 10 && rows->canFetchMore({}); ++i) {
        list.grid()->scrollToBottom();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(list.grid()->rowCount(), 400);
    for (int r = 0; r < 400; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(list.keyCell(r), QString::number(expected[r].zskid));
        EXPECT_EQ(list.grid()->cellText(r, 2), expected[r].bookname);
        EXPECT_EQ(list.grid()->cellText(r, 3), expected[r].author);
    }

    ZSKListFrm again;
    again.loadData(where, order);
    ASSERT_LT(qobject_cast<LazyRowsModel *>(again.grid()->model())->loadedRows(), 400);
    const QString file = m_dir.filePath(QStringLiteral("long.iso"));
    fakeUi().files = {file};
    again.button(3)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("本次操作成功导出400条数据\r\n以marc格式保存在文件%1中。").arg(file));
    QByteArray written;
    for (const ZskTitle &t : std::as_const(expected))
        written += buildZskRecord(t) + "\r\n";
    EXPECT_EQ(readAll(file), written);
}

TEST_P(ZskExportTest, DetailsShowTheTitleAndItsCopies)
{
    exec(QStringLiteral("insert into zsk (zskid,bookname,classcode,zch,pubplace,bookcount) values (5,'书','K20',12,NULL,9)"));
    exec(QStringLiteral("insert into sck (zskid,barcode,price,borrowstatus) values (5,'A1',12.5,1),(5,'A2',0,0),(5,'A3',0,1)"));
    exec(QStringLiteral("insert into jhsk (readercode,barcode,yhdate) values ('R1','A2',?)"), {QDate(2026, 1, 9)});
    SCKListFrm w(ZSKListFrm::detailsLook());
    w.InfoLoad(5);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("书目详细资料-书册信息-->书"));
    EXPECT_EQ(w.valueLabel(0)->text(), QStringLiteral("K20/12"));
    EXPECT_EQ(w.valueLabel(12)->text(), QStringLiteral("3"));
    ASSERT_EQ(w.grid()->rowCount(), 3);
    EXPECT_EQ(w.grid()->item(0, 3)->text(), QStringLiteral("12.50"));
    EXPECT_EQ(w.grid()->item(0, 5)->text(), QStringLiteral("是"));
    EXPECT_EQ(w.grid()->item(1, 5)->text(), QStringLiteral("否"));
    EXPECT_EQ(w.grid()->item(1, 6)->text(), QStringLiteral("2026/01/09"));
    EXPECT_EQ(w.grid()->item(0, 6)->text(), QString());

    w.InfoLoad(99);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("书目详细资料-书册信息-->(空)"));
    EXPECT_EQ(w.valueLabel(0)->text(), QString());
    EXPECT_EQ(w.valueLabel(12)->text(), QString());
    EXPECT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->horizontalHeaderItem(5)->text(), QStringLiteral("可借否"));

    // Copies that cannot be read leave the title shown over an empty grid,
    // never the copies of the title shown before.
    w.InfoLoad(5);
    ASSERT_EQ(w.grid()->rowCount(), 3);
    exec(backend() == Backend::PostgreSQL ? QStringLiteral("drop table jhsk cascade") : QStringLiteral("drop table jhsk"));
    w.InfoLoad(5);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("书目详细资料-书册信息-->书"));
    EXPECT_EQ(w.valueLabel(12)->text(), QStringLiteral("9"));
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 0), nullptr);
}

// The printed list shows each title's own class number and catalogued count
// under "分 类 号", with no library name after its title.
TEST_P(ZskExportTest, PrintedListShowsClassNumberAndCataloguedCount)
{
    exec(QStringLiteral("insert into zsk (zskid,bookname,author,classcode,publisher,bookcount) values "
                        "(1,'红楼梦','曹雪芹','I242',NULL,4),(2,'红楼梦','曹雪芹','I242',NULL,2)"));
    Connection c = connect();
    QSqlQuery q;
    ASSERT_TRUE(c.execStreamed(ZskExportList::printStatement({}, QStringLiteral("zskid")), {}, &q));
    const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(ZskExportList::report(), ReportData::fromQuery(q), pdf, &error)) << error.toStdString();
    const QStringList lines = korvel::test::pdfLines(pdf);
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("图书检索一览表"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("分 类 号"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("红楼梦 曹雪芹 I242 4"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("红楼梦 曹雪芹 I242 2"))) << all.toStdString();
}

TEST_P(ZskExportTest, StoreBrowserDeletesTheSelectionAllOrNone)
{
    for (int i = 1; i <= 6; ++i)
        exec(QStringLiteral("insert into taoluTable (bookname,author) values (?,?)"),
             {QStringLiteral("书%1").arg(i), i % 2 ? QStringLiteral("甲") : QStringLiteral("乙")});
    TLKListFrm w;
    w.loadData({}, QStringLiteral("zskid Asc"));
    EXPECT_EQ(w.lCounts->text(), QStringLiteral("记录数：6"));
    EXPECT_EQ(w.grid()->cellText(0, 1), w.keyCell(0)); // 控制号 shown
    // Rows 5 up to 2 (grid rows 4 to 1), one of them kept by the database.
    auto selectUp = [&] {
        w.grid()->setCurrentCell(4, 1);
        w.grid()->setRowsSelected(1, 4);
    };
    {
        Connection c = connect();
        ASSERT_EQ(korvel::test::blockDelete(c, QStringLiteral("taoluTable"), QStringLiteral("bookname"),
                                            QStringLiteral("书3")),
                  QString());
    }
    selectUp();
    fakeUi().answers = {MsgResult::Yes};
    w.runCommand(0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from taoluTable")).toInt(), 6);
    EXPECT_EQ(fakeUi().messages.front().defaultButton, MsgDefault::Second);
    EXPECT_EQ(w.lCounts->text(), QStringLiteral("记录数：6"));

    exec(backend() == Backend::SQLite ? QStringLiteral("drop trigger keep_taoluTable")
                                      : QStringLiteral("drop trigger keep_taoluTable on taoluTable"));
    selectUp();
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    w.runCommand(0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from taoluTable")).toInt(), 2);
    EXPECT_EQ(w.lCounts->text(), QStringLiteral("记录数：2"));
    EXPECT_EQ(w.grid()->cellText(1, 2), QStringLiteral("书6"));

    // Delete all under the same condition (a bound value) and order.
    exec(QStringLiteral("insert into taoluTable (bookname,author) values ('书7','甲'),('书8','乙')"));
    w.loadData({QStringLiteral("author=?"), {QStringLiteral("甲")}}, QStringLiteral("bookname Desc"));
    EXPECT_EQ(w.lCounts->text(), QStringLiteral("记录数：2"));
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    w.runCommand(1);
    EXPECT_EQ(fakeUi().messages.front().text, QStringLiteral("你确定将检索出的数据从套录库中删除吗？"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from taoluTable")).toInt(), 2);
    EXPECT_EQ(w.lCounts->text(), QStringLiteral("记录数：0"));
}

// Three rows deleted while another desk deletes two of them, taking them in
// the opposite order: the list says, under its own title, how many it
// deleted and that the others were gone.
TEST_P(ZskExportTest, StoreBrowserDeleteMetByAnotherDesksDeleteSaysWhichRowsWereGone)
{
    const korvel::test::ListDeleteRace race{
        "套录库",
        [this] {
            exec(QStringLiteral("delete from taoluTable"));
            exec(QStringLiteral("insert into taoluTable (zskid,bookname) values (1,'书1'),(2,'书2'),(3,'书3')"));
        },
        [] {
            // Rows 3 up to 1.
            auto w = std::make_shared<TLKListFrm>();
            w->loadData({}, QStringLiteral("zskid Asc"));
            w->grid()->setCurrentCell(2, 1);
            w->grid()->setRowsSelected(0, 2);
            return std::function<void()>([w] { w->runCommand(0); });
        },
        [](Connection &c) {
            QString error;
            return TaoluBrowse::deleteIds(c, {3, 2}, &error);
        },
        QStringLiteral("已删除1条记录；另有2条记录已经不存在（已在另一台电脑上删除）。"),
        QStringLiteral("提示"),
        [this] { return scalar(QStringLiteral("select count(*) from taoluTable")).toInt(); },
    };
    korvel::test::expectSlowOrderWords(race, setting(), backend());
}

TEST_P(ZskExportTest, StoreBrowserTellsAConnectionFailureApartFromABadQuery)
{
    TLKListFrm w;
    w.loadData({QStringLiteral("nosuchcolumn=?"), {1}}, QString());
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("套录库已经损坏,数据不能正常显示。请修复。\r\n")));
    fakeUi().reset();
    connectionText() = QStringLiteral("PROVIDER=MSDASQL;Driver=SQLite;Database=/nonexistent/x.db;");
    w.loadData({}, QString());
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("连接数据库失败")});
}

// RecDesk tells of a library it cannot reach in its own words: a failed open
// as "连接数据库失败" (错误提示, critical icon), also when its pooled session
// was ended by the server (a restore closing the library): the fresh session
// it takes instead is refused. Never the work programs' box that offers the
// connection settings.
TEST_P(ZskExportTest, AnUnreachableLibraryKeepsRecDesksOwnMessages)
{
    addTitle(1, QStringLiteral("甲"));
    const std::unique_ptr<ProgramStart> start(newRecDeskStart());
    ASSERT_TRUE(startRecDesk(*start));
    ZSKListFrm list;
    list.loadData({}, QString());
    ASSERT_EQ(list.keyCell(0), QStringLiteral("1"));
    for (const korvel::test::LibraryLoss how : libraryLosses()) {
        SCOPED_TRACE(int(how));
        loseLibrary(how);
        connectionText() = gConnectionString;
        fakeUi().reset();
        list.loadData({}, QString());
        ASSERT_EQ(fakeUi().messages.size(), 1u) << fakeUi().lastText().toStdString();
        const korvel::test::ShownMessage &m = fakeUi().messages.back();
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_EQ(m.text, QStringLiteral("连接数据库失败"));
        EXPECT_EQ(m.title, QStringLiteral("错误提示"));
    }
}

KORVEL_DB_TESTS(ZskExportTest);

TEST_P(ZskExportTest, MainWindowOpensTheListsOnlyThroughTheirConditions)
{
    addTitle(1, QStringLiteral("乙书"));
    addTitle(2, QStringLiteral("甲书"));
    addTitle(3, QStringLiteral("丙书"));
    registerRecDeskForms();
    marcMain main;
    for (const char *entry : {"daochu", "delete", "chaifen", "hebing"})
        EXPECT_TRUE(main.action(QString::fromLatin1(entry))->isEnabled()) << entry;

    // Cancelled: no list is left behind.
    main.LoadQuery();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.openForm(QStringLiteral("ZSKListFrm")), nullptr);

    fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [](QDialog *d) {
        auto *q = static_cast<QueryFrm *>(d);
        q->builder().addCondition(0, QStringLiteral("包含"), QStringLiteral("书"));
        q->builder().addOrder(QStringLiteral("书名"), false);
        q->findData();
        return int(QDialog::Accepted);
    };
    main.LoadQuery();
    auto *list = qobject_cast<ZSKListFrm *>(main.openForm(QStringLiteral("ZSKListFrm")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lCounts->text(), QStringLiteral("记录数：3"));
    EXPECT_TRUE(list->strOrderby().isEmpty()); // the dialog's own order is not kept

    // The sort dialog keeps its order and reloads the same condition.
    list->runCommand(1);
    auto *order = list->findChild<OrderbyFrm *>();
    ASSERT_NE(order, nullptr);
    auto *fields = order->findChild<QListWidget *>(QStringLiteral("List1"));
    fields->setCurrentRow(3); // 分类号
    order->findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    fields->setCurrentRow(0); // 书名
    order->findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    order->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(list->strOrderby(), QStringLiteral("classcode,bookname"));
    EXPECT_EQ(list->strWhere().values.size(), 1);
    QStringList names;
    for (int r = 0; r < 3; ++r)
        names << list->grid()->cellText(r, 2);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);

    // Printing the list shows its preview; Enter on a row its details.
    list->runCommand(2);
    ASSERT_NE(list->lastReport(), nullptr);
    list->grid()->setCurrentCell(1, 2);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(list->grid(), &enter);
    ASSERT_NE(list->detailsWindow(), nullptr);
    EXPECT_EQ(list->detailsWindow()->windowTitle(), QStringLiteral("书目详细资料-书册信息-->") + names[1]);
    list->detailsWindow()->close();

    // Ctrl+F asks for new conditions for the same list.
    int asked = 0;
    fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [&asked](QDialog *) {
        ++asked;
        return int(QDialog::Rejected);
    };
    QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::sendEvent(list->grid(), &ctrlF);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(main.openForm(QStringLiteral("ZSKListFrm")), list); // kept: it was loaded

    fakeUi().dialogHandlers.clear();
    main.LoadQuerydel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.openForm(QStringLiteral("TLKListFrm")), nullptr);
    recForms().clear();
}
