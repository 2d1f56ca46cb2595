#include "cataloguing/labels/labelstore.h"
#include "cataloguing/labels/spinelabels.h"
#include "cataloguing/labels/ui/labelforms.h"
#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/ui/bmmainfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/querybuilder.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

using namespace korvel;
using namespace korvel::labels;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

QVariant none() { return QVariant(QMetaType(QMetaType::QString)); }

// The labels a layout table holds, row by row, as "fl/dz" cells joined
// with "|" ("-" for an unwritten cell).
QStringList storedRows(int perRow)
{
    Connection store;
    EXPECT_EQ(openLabelStore(store, labelStorePath()), StoreOpen::Open) << qPrintable(store.errorText());
    ReportData rows;
    QString error;
    EXPECT_TRUE(readLayout(store, perRow, &rows, &error)) << qPrintable(error);
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int n = 1; n <= perRow; ++n) {
            const QVariant fl = rows.value(r, QStringLiteral("fl%1").arg(n));
            const QVariant dz = rows.value(r, QStringLiteral("dz%1").arg(n));
            cells << (fl.isNull() && dz.isNull() ? QStringLiteral("-") : fl.toString() + u'/' + dz.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

SpineLabel label(const QString &fl, const QString &dz) { return {fl, dz}; }

} // namespace

// --- the label texts and the packing ---------------------------------------

TEST(SpineLabelText, LowerLineJoinsNumberAndMark)
{
    struct Case { QVariant cls, number, mark, fl, dz; };
    const Case cases[] = {
        {QStringLiteral("I247.5"), 12, QStringLiteral(":2"), QStringLiteral("I247.5"), QStringLiteral("12:2")},
        {QStringLiteral("I247.5"), 12, none(), QStringLiteral("I247.5"), QStringLiteral("12")},
        {QStringLiteral("TP3"), QStringLiteral("12"), QStringLiteral(""), QStringLiteral("TP3"), QStringLiteral("12")},
        {QStringLiteral("TP3"), none(), QStringLiteral("=2"), QStringLiteral("TP3"), QStringLiteral("=2")},
        {none(), 7, none(), none(), QStringLiteral("7")},
        {QStringLiteral("A"), none(), none(), QStringLiteral("A"), none()},
        {QStringLiteral("A"), QStringLiteral("K27"), QStringLiteral("-1"), QStringLiteral("A"), QStringLiteral("K27-1")},
    };
    for (const Case &c : cases) {
        const SpineLabel l = spineLabel(c.cls, c.number, c.mark);
        EXPECT_EQ(l.fl.isNull(), c.fl.isNull()) << qPrintable(c.dz.toString());
        EXPECT_EQ(l.fl.toString(), c.fl.toString());
        EXPECT_EQ(l.dz.isNull(), c.dz.isNull()) << qPrintable(c.dz.toString());
        EXPECT_EQ(l.dz.toString(), c.dz.toString());
    }
}

TEST(SpineLabelText, PackingFillsRowsInOrderAndLeavesTheTailNull)
{
    struct Case { int labels, perRow; QList<int> rowSizes; };
    const Case cases[] = {{7, 3, {3, 3, 1}}, {7, 4, {4, 3}}, {9, 4, {4, 4, 1}}, {5, 3, {3, 2}},
                          {5, 4, {4, 1}},    {8, 4, {4, 4}}, {0, 3, {}},        {0, 4, {}}};
    for (const Case &c : cases) {
        QList<SpineLabel> labels;
        for (int k = 0; k < c.labels; ++k)
            labels << label(QStringLiteral("C%1").arg(k), QStringLiteral("%1").arg(k));
        const QList<QVariantList> rows = packRows(labels, c.perRow);
        ASSERT_EQ(rows.size(), c.rowSizes.size()) << c.labels << " a " << c.perRow;
        int k = 0;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), 2 * c.perRow);
            for (int cell = 0; cell < c.perRow; ++cell) {
                if (cell < c.rowSizes[r]) {
                    EXPECT_EQ(rows[r][2 * cell].toString(), QStringLiteral("C%1").arg(k));
                    EXPECT_EQ(rows[r][2 * cell + 1].toString(), QString::number(k));
                    ++k;
                } else {
                    EXPECT_TRUE(rows[r][2 * cell].isNull() && rows[r][2 * cell + 1].isNull());
                }
            }
        }
    }
}

// --- the label store ------------------------------------------------------

class LabelStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setLabelStoreFolder(m_dir.path());
        QString error;
        ASSERT_TRUE(ensureLabelStore(labelStorePath(), &error)) << qPrintable(error);
    }
    void TearDown() override { setLabelStoreFolder(QString()); }
    QTemporaryDir m_dir;
};

TEST_F(LabelStoreTest, EachJobLeavesOnlyItsOwnRowsInWrittenOrder)
{
    Connection store;
    ASSERT_EQ(openLabelStore(store, labelStorePath()), StoreOpen::Open);
    QString error;
    QList<SpineLabel> first;
    for (int k = 0; k < 7; ++k)
        first << label(QStringLiteral("A%1").arg(k), QString::number(k));
    ASSERT_TRUE(writeLayout(store, 3, first, &error)) << qPrintable(error);
    ASSERT_TRUE(writeLayout(store, 3, {label(QStringLiteral("Z"), QStringLiteral("9")),
                                       spineLabel(none(), 1, none())}, &error));
    store.close();
    EXPECT_EQ(storedRows(3), QStringList{QStringLiteral("Z/9|/1|-")});
    EXPECT_EQ(storedRows(4), QStringList{});

    // The queue keeps list order, and the file is the user's alone.
    ASSERT_EQ(openLabelStore(store, labelStorePath()), StoreOpen::Open);
    ASSERT_TRUE(writeQueue(store, {{QStringLiteral("B"), QStringLiteral("2"), QString()},
                                   {QStringLiteral("A"), QStringLiteral("12"), QStringLiteral(":2")}}, &error));
    QList<SpineLabel> queued;
    ASSERT_TRUE(readQueue(store, &queued, &error));
    EXPECT_EQ(queued, (QList<SpineLabel>{label(QStringLiteral("B"), QStringLiteral("2")),
                                         label(QStringLiteral("A"), QStringLiteral("12:2"))}));
    EXPECT_EQ(QFile::permissions(labelStorePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(LabelStoreTest, AFailedFillLeavesThePreviousLabels)
{
    Connection store;
    ASSERT_EQ(openLabelStore(store, labelStorePath()), StoreOpen::Open);
    QString error;
    ASSERT_TRUE(writeLayout(store, 4, {label(QStringLiteral("OLD"), QStringLiteral("1"))}, &error));
    ASSERT_TRUE(store.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON printFLDZln WHEN NEW.fl1 = 'BAD' "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")))
        << qPrintable(store.errorText());
    QList<SpineLabel> labels;
    for (int k = 0; k < 6; ++k)
        labels << label(k == 4 ? QStringLiteral("BAD") : QStringLiteral("N%1").arg(k), QString::number(k));
    EXPECT_FALSE(writeLayout(store, 4, labels, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << qPrintable(error);
    store.close();
    EXPECT_EQ(storedRows(4), QStringList{QStringLiteral("OLD/1|-|-|-")});
}

TEST_F(LabelStoreTest, MissingOrForeignFileIsNotOpened)
{
    Connection store;
    EXPECT_EQ(openLabelStore(store, m_dir.filePath(QStringLiteral("none.dll"))), StoreOpen::Missing);
    QFile other(m_dir.filePath(QStringLiteral("other.dll")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a database at all, just some bytes of text");
    other.close();
    EXPECT_EQ(openLabelStore(store, other.fileName()), StoreOpen::Failed);
}

// A store without its tables (a commit lost on a full disk, a kill between
// file and tables) or no database at all is made again; one in order keeps
// its labels.
TEST_F(LabelStoreTest, AStoreWithoutItsTablesIsMadeAgain)
{
    const struct {
        const char *what;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"an empty file", [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"a database without the layout tables", [](const QString &path) {
             Connection c;
             ConnectionSpec s;
             s.driver = kDriverSQLite;
             s.database = path;
             ASSERT_TRUE(c.open(s.toString(), false, true)) << qPrintable(c.errorText());
             ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE printFLDZbq (madeid INTEGER PRIMARY KEY, "
                                               "classCode TEXT, zch TEXT, fzqfh TEXT)")));
             ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO printFLDZbq (classCode, zch) VALUES ('K825', '1')")));
         }},
        {"no database at all", [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         }},
    };
    int n = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = m_dir.filePath(QStringLiteral("case%1/qvPrint.dll").arg(++n));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        k.make(path);
        QString error;
        ASSERT_TRUE(ensureLabelStore(path, &error)) << qPrintable(error);
        Connection store;
        ASSERT_EQ(openLabelStore(store, path), StoreOpen::Open) << qPrintable(store.errorText());
        ASSERT_TRUE(writeLayout(store, 3, {label(QStringLiteral("A"), QStringLiteral("1"))}, &error)) << qPrintable(error);
    }
    // A store in order keeps what it holds.
    Connection store;
    ASSERT_EQ(openLabelStore(store, labelStorePath()), StoreOpen::Open);
    QString error;
    ASSERT_TRUE(writeQueue(store, {{QStringLiteral("B"), QStringLiteral("2"), QString()}}, &error));
    store.close();
    ASSERT_TRUE(ensureLabelStore(labelStorePath(), &error)) << qPrintable(error);
    ASSERT_EQ(openLabelStore(store, labelStorePath()), StoreOpen::Open);
    QList<SpineLabel> queued;
    ASSERT_TRUE(readQueue(store, &queued, &error));
    EXPECT_EQ(queued.size(), 1);
}

// The store and the log files SQLite keeps beside it are the user's alone,
// whatever the umask.
TEST(LabelStoreFiles, TheStoreAndItsLogFilesAreTheOwnersAlone)
{
    QTemporaryDir dir;
    const mode_t saved = ::umask(022);
    const auto restore = qScopeGuard([saved] { ::umask(saved); });
    const QString path = dir.filePath(QStringLiteral("qvPrint.dll"));
    QString error;
    ASSERT_TRUE(ensureLabelStore(path, &error)) << qPrintable(error);
    Connection store;
    ASSERT_EQ(openLabelStore(store, path), StoreOpen::Open);
    ASSERT_TRUE(writeLayout(store, 3, {label(QStringLiteral("A"), QStringLiteral("1"))}, &error));
    for (const QString &f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0) << qPrintable(f);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << qPrintable(f);
    }
}

// The geometry of the printed labels, read back from the PDF.
struct Word {
    QString text;
    double x, y;  // centre, mm from the paper's top left
};

QList<Word> pdfWords(const QString &path, double *widthMm, double *heightMm)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const double mm = 25.4 / 72.0;
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    const auto pm = page.match(html);
    *widthMm = pm.captured(1).toDouble() * mm;
    *heightMm = pm.captured(2).toDouble() * mm;
    QList<Word> words;
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), (m.captured(1).toDouble() + m.captured(3).toDouble()) / 2 * mm,
                      (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2 * mm});
    }
    return words;
}

double twips(int t) { return t * 25.4 / 1440.0; }

TEST(SpineLabelReport, LabelsLandWhereTheSheetsHaveThem)
{
    struct Case {
        int perRow;
        double width, height;
        QList<int> lefts, widths;
        int bandTop;  // where the first row starts: top margin and page header
        int flTop, dzTop, boxHeight, rowHeight, margin;
    };
    const Case cases[] = {
        {4, 177, 267, {51, 2321, 4595, 6855}, {2097, 2100, 2100, 2100}, 375, 353, 623, 270, 1417, 420},
        {3, 149, 250, {0, 2445, 5205}, {2145, 2760, 2745}, 200, 0, 290, 270, 1700, 248},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // Two rows of labels; each text names its place.
        ReportData data(QStringList{QStringLiteral("fldzid")} << [&] {
            QStringList f;
            for (int n = 1; n <= c.perRow; ++n)
                f << QStringLiteral("fl%1").arg(n) << QStringLiteral("dz%1").arg(n);
            return f;
        }());
        for (int r = 0; r < 2; ++r) {
            QVariantList row{r + 1};
            for (int n = 0; n < c.perRow; ++n)
                row << QStringLiteral("F%1%2").arg(r).arg(n) << QStringLiteral("D%1%2").arg(r).arg(n);
            data.addRow(row);
        }
        const QString pdf = dir.filePath(QStringLiteral("labels%1.pdf").arg(c.perRow));
        QString error;
        ASSERT_TRUE(writeReportPdf(spineLabelReport(c.perRow), data, pdf, &error)) << qPrintable(error);
        double w = 0, h = 0;
        const QList<Word> words = pdfWords(pdf, &w, &h);
        EXPECT_NEAR(w, c.width, 0.5);
        EXPECT_NEAR(h, c.height, 0.5);
        QStringList seen;
        for (const Word &wd : words) seen << QStringLiteral("%1@%2,%3").arg(wd.text).arg(wd.x, 0, 'f', 1).arg(wd.y, 0, 'f', 1);
        ASSERT_EQ(words.size(), 4 * c.perRow) << c.perRow << qPrintable(seen.join(u' '));
        for (const Word &word : words) {
            const int r = word.text.mid(1, 1).toInt();
            const int n = word.text.mid(2, 1).toInt();
            const int top = word.text.startsWith(u'F') ? c.flTop : c.dzTop;
            EXPECT_NEAR(word.x, twips(c.margin + c.lefts[n] + c.widths[n] / 2), 0.7) << qPrintable(word.text);
            EXPECT_NEAR(word.y, twips(c.bandTop + r * c.rowHeight + top + c.boxHeight / 2), 0.7)
                << qPrintable(word.text);
        }
    }
}

// --- the labels of the shared database and the windows ---------------------

// Titles: 1 I247.5 / 12 / ":2"; 2 TP312 / 3 without mark; 3 without class
// number, 7. Copies 0001 … 0010 live (every state but lost and written
// off), 9 and 10 live, L1 lost, W1 written off, B001 … B005 for reprints.
class SpineLabelsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_dir.isValid());
        setLabelStoreFolder(m_dir.path());
        ASSERT_TRUE(ensureLabelStore(labelStorePath()));
        gCallNoByAuthor.clear();
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch, fzqfh, bookname, authorcode) VALUES "
                            "(1, 'I247.5', 12, ':2', 'A', 'W12'), (2, 'TP312', 3, NULL, 'B', 'L3'), "
                            "(3, NULL, 7, NULL, 'C', NULL)"));
        const QStringList states{QStringLiteral("库本"), QStringLiteral("借出"), QStringLiteral("典藏"),
                                 QStringLiteral("剔旧")};
        int id = 1;
        auto copy = [&](const QString &barcode, int zskid, const QString &state) {
            exec(QStringLiteral("INSERT INTO sck (sckid, zskid, barcode, bookstatus) VALUES (?, ?, ?, ?)"),
                 {id++, zskid, barcode, state});
        };
        for (int i = 10; i >= 1; --i)
            copy(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), 1 + i % 3, states.at(i % states.size()));
        copy(QStringLiteral("9"), 1, states[0]);
        copy(QStringLiteral("10"), 2, states[0]);
        copy(QStringLiteral("L1"), 1, QStringLiteral("丢失"));
        copy(QStringLiteral("W1"), 1, QStringLiteral("注销"));
        for (int i = 1; i <= 5; ++i)
            copy(QStringLiteral("B00%1").arg(i), 1 + i % 3, states[0]);
    }
    void TearDown() override
    {
        setLabelStoreFolder(QString());
        DbTest::TearDown();
    }
    QList<SpineLabel> read(const LabelQuery &q)
    {
        Connection c = connect();
        QList<SpineLabel> labels;
        QString error;
        EXPECT_TRUE(SpineLabelSource::read(c, q, &labels, &error)) << qPrintable(error);
        return labels;
    }
    static QStringList texts(const QList<SpineLabel> &labels)
    {
        QStringList out;
        for (const SpineLabel &l : labels)
            out << (l.fl.isNull() ? QStringLiteral("~") : l.fl.toString()) + u'/' + l.dz.toString();
        return out;
    }
    QTemporaryDir m_dir;
};

TEST_P(SpineLabelsTest, RangesCompareAsTextAndSkipLostAndWrittenOffCopies)
{
    Connection c = connect();
    const SpineLabelSource source;
    // Copy i belongs to title 1 + i % 3.
    const QString byTitle[3] = {QStringLiteral("I247.5/12:2"), QStringLiteral("TP312/3"), QStringLiteral("~/7")};
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << byTitle[(1 + i % 3) - 1];
    EXPECT_EQ(texts(read(source.byRange(c.dialect(), QStringLiteral("0001"), QStringLiteral("0010")))), expected);
    EXPECT_TRUE(read(source.byRange(c.dialect(), QStringLiteral("9"), QStringLiteral("10"))).isEmpty());
    EXPECT_EQ(texts(read(source.byRange(c.dialect(), QStringLiteral("1"), QStringLiteral("9")))),
              (QStringList{QStringLiteral("TP312/3"), QStringLiteral("I247.5/12:2")}));
    EXPECT_EQ(texts(read(source.byRange(c.dialect(), QStringLiteral("L1"), QStringLiteral("W1")))), QStringList{});
    // An apostrophe is a character of the barcode like any other.
    EXPECT_TRUE(read(source.byRange(c.dialect(), QStringLiteral("0'"), QStringLiteral("0'9"))).isEmpty());

    // A condition of the query dialog: title 1's copies that get a label.
    QueryBuilder qb{c.dialect()};
    qb.setFields(QueryBuilder::parseFields(source.queryFields(), source.queryCaptions(), source.queryTypes()));
    ASSERT_TRUE(qb.addCondition(6, QStringLiteral("等于"), QStringLiteral("I247.5")));
    const QList<SpineLabel> byClass = read(source.byCondition(qb.where(), QStringLiteral("sck.barcode")));
    EXPECT_EQ(byClass.size(), 5);  // 0003, 0006, 0009, 9 and B003; not L1 or W1
    // Call numbers by author number.
    EXPECT_EQ(texts(read(SpineLabelSource(true).byRange(c.dialect(), QStringLiteral("0003"), QStringLiteral("0003")))),
              QStringList{QStringLiteral("I247.5/W12:2")});
}

TEST_P(SpineLabelsTest, RangeWindowFillsTheStoreAndOpensThePreview)
{
    auto *frm = new BmdyFrm(4);
    frm->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<BmdyFrm> alive(frm);
    frm->show();
    EXPECT_FALSE(frm->CmdPrint()->isEnabled());
    frm->Text1(0)->setText(QStringLiteral("0001"));
    frm->Text1(1)->setText(QStringLiteral("0010"));
    ASSERT_TRUE(frm->CmdPrint()->isEnabled());
    frm->CmdPrint()->click();
    EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(fakeUi().lastText());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    const QStringList rows = storedRows(4);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2], QStringLiteral("I247.5/12:2|TP312/3|-|-"));  // 0009, 0010
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ReportPreviewFrm *>(w)) {
            EXPECT_EQ(p->windowTitle(), QStringLiteral("编目打印(自定义大小177mm*267mm)"));
            p->close();
        }
}

TEST_P(SpineLabelsTest, AFailedJobKeepsTheWindowAndShowsNoPreview)
{
    // The labels of an earlier job.
    {
        Connection store;
        ASSERT_EQ(openLabelStore(store, labelStorePath()), StoreOpen::Open);
        ASSERT_TRUE(writeLayout(store, 3, {label(QStringLiteral("OLD"), QStringLiteral("1"))}, nullptr));
    }
    BmdyFrm frm(3);
    frm.show();
    frm.Text1(0)->setText(QStringLiteral("0001"));
    frm.Text1(1)->setText(QStringLiteral("0002"));

    // The shared database fails.
    const QString setting = gConnectionString;
    gConnectionString = QStringLiteral("Driver=SQLite;Database=") + m_dir.filePath(QStringLiteral("gone.db")) + u';';
    frm.printRange();
    gConnectionString = setting;
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现错误！详细信息如下：\r\n"))) << qPrintable(fakeUi().lastText());
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.preview(), nullptr);
    EXPECT_EQ(storedRows(3), QStringList{QStringLiteral("OLD/1|-|-")});

    // The store file is gone: its own message only, the window stays.
    fakeUi().reset();
    QFile::remove(labelStorePath());
    frm.printRange();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("找不到打印文件。请检查当前路径下打印文件是否丢失！")});
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.preview(), nullptr);
}

TEST_P(SpineLabelsTest, ReprintListChecksEachBarcodeAndPrintsTheLiveOnesInOrder)
{
    BuQuePrintFrm frm(4);
    auto add = [&](const QString &typed) {
        fakeUi().reset();
        frm.Text1()->setText(typed);
        frm.addBarcode();
        return fakeUi().lastText();
    };
    EXPECT_EQ(add(QStringLiteral(" B001 ")), QString());
    EXPECT_EQ(add(QStringLiteral(" B001 ")), QStringLiteral("输入的条形码[B001]在列表中已经存在！"));
    EXPECT_EQ(add(QStringLiteral("X")), QStringLiteral("输入的条形码[X]不存在！！"));
    EXPECT_EQ(add(QStringLiteral("   ")), QString());
    for (const QString &b : {QStringLiteral("B004"), QStringLiteral("B002"), QStringLiteral("W1"), QStringLiteral("B003")})
        EXPECT_EQ(add(b), QString()) << qPrintable(b);
    EXPECT_EQ(frm.barcodes(), (QStringList{QStringLiteral("B001"), QStringLiteral("B004"), QStringLiteral("B002"),
                                           QStringLiteral("W1"), QStringLiteral("B003")}));

    // Nothing selected; then No keeps the entry.
    fakeUi().reset();
    frm.List1()->clearSelection();
    frm.List1()->setCurrentRow(-1);
    frm.deleteSelected();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请先选择要删除的条形码！"));
    frm.List1()->setCurrentRow(0);
    frm.deleteSelected();
    EXPECT_EQ(fakeUi().messages.back().defaultButton, MsgDefault::Second);
    EXPECT_EQ(frm.barcodes().size(), 5);

    // A failing look-up leaves the list as it was.
    const QString setting = gConnectionString;
    gConnectionString = QStringLiteral("Driver=SQLite;Database=") + m_dir.filePath(QStringLiteral("gone.db")) + u';';
    EXPECT_TRUE(add(QStringLiteral("B005")).startsWith(QStringLiteral("出现错误！详细信息如下：")));
    gConnectionString = setting;
    EXPECT_EQ(frm.barcodes().size(), 5);

    // B004 written off since it was listed: skipped, the others close up.
    exec(QStringLiteral("UPDATE sck SET bookstatus = '注销' WHERE barcode = 'B004'"));
    fakeUi().reset();
    frm.PrintLabels();
    EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(fakeUi().lastText());
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    ASSERT_NE(frm.preview(), nullptr);
    EXPECT_EQ(frm.preview()->windowTitle(), QStringLiteral("编目打印(自定义大小177mm*267mm)"));
    frm.preview()->close();
    // B001 → title 2, B002 → 3, B003 → 1.
    EXPECT_EQ(storedRows(4), QStringList{QStringLiteral("TP312/3|/7|I247.5/12:2|-")});
}

TEST_P(SpineLabelsTest, ReprintOfAnEmptyListAsksForBarcodes)
{
    BuQuePrintFrm frm(3);
    frm.findChild<QPushButton *>(QStringLiteral("cmdClick_0"))->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请先添加条形码！")});
    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::Yes);
    frm.clearAll();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("确实要全部清空条形码吗？")});
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("图书编目子系统"));
}

TEST_P(SpineLabelsTest, MainWindowEntriesOpenTheLabelWindows)
{
    registerLabelForms();
    const auto forget = qScopeGuard([] { catforms::clear(); });
    BmMainFrm main;
    for (const char *name : {"mnuBmdy", "Bmdy", "mnuBuQue", "mnuBmdyln", "mnuBuQueln"})
        EXPECT_TRUE(main.action(QString::fromLatin1(name))->isEnabled()) << name;
    main.action(QStringLiteral("mnuBuQueln"))->trigger();
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("BuQuePrintlnFrm")});
    main.action(QStringLiteral("Bmdy"))->trigger();
    QWidget *form = main.openForm(QStringLiteral("BmdyFrm"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("编目打印"));
    form->close();
}

KORVEL_DB_TESTS(SpineLabelsTest);
