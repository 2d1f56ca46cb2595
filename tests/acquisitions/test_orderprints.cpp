#include "acquisitions/orderbrowse.h"
#include "acquisitions/orderprints.h"
#include "acquisitions/suppliers.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/app/buydeskforms.h"
#include "acquisitions/ui/buyforms.h"
#include "acquisitions/ui/caigoufindfrm.h"
#include "acquisitions/ui/caigouprintfrm.h"
#include "acquisitions/ui/caigoufrm.h"
#include "acquisitions/ui/cggysfrm.h"
#include "acquisitions/ui/mainfrm.h"
#include "acquisitions/ui/orderprintrun.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/money.h"
#include "common/report/reportlayout.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "support/blockdelete.h"
#include "support/connectionbox.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"
#include "support/listdeleterace.h"

#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <future>
#include <thread>

using namespace korvel;
using namespace korvel::acquisitions;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

const QString kTotal = QStringLiteral("合  计");
const QString kPaper = QStringLiteral("请将打印机设置为A4横向打印！");
const QString kNoRows = QStringLiteral("没有符合条件的记录！");

struct Line {
    qint64 id;
    QString title;
    int status = 0;
    QDate ordered = QDate(2024, 1, 10);
    QString price = QStringLiteral("12.50");
    int copies = 1;
    QString supplier = QStringLiteral("新华书店");
    QDate received = QDate();
    int receivedCopies = 0;
};

QStringList column(const ReportData &d, const QString &field)
{
    QStringList out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << formatReportValue(d.value(r, field), QString());
    return out;
}

QString pdfInfo(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class OrderPrintsTest : public DbTest {
protected:
    void TearDown() override
    {
        delete orderListWindow();
        delete receivingDetailWindow();
        buyForms().clear();
        DbTest::TearDown();
    }
    void add(const Line &l)
    {
        exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, status, yddate, price, bookcount, bookfrom, ysdate, yscount,"
                            " publisher) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {l.id, l.title, l.status, l.ordered.isValid() ? dialect().dateParam(l.ordered) : QVariant(), l.price, l.copies, l.supplier,
              l.received.isValid() ? dialect().dateParam(l.received) : QVariant(), l.receivedCopies,
              QStringLiteral("某出版社")});
    }
    Dialect dialect() { return connect().dialect(); }
    int count(const QString &table)
    {
        Connection c = connect();
        QSqlQuery q;
        return c.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {}, &q) && q.next() ? q.value(0).toInt() : -1;
    }
    // Fills and reads back one print on a connection of its own.
    std::pair<PrintRun, ReportData> print(const std::function<std::optional<PrintRun>(OrderPrints &)> &fill)
    {
        Connection c = connect();
        OrderPrints p(c);
        const std::optional<PrintRun> run = fill(p);
        EXPECT_TRUE(run) << p.errorText().toStdString();
        if (!run)
            return {};
        const std::optional<ReportData> data = p.readBack(*run);
        EXPECT_TRUE(data) << p.errorText().toStdString();
        return {*run, data ? *data : ReportData()};
    }
};

// The order list: every line of the condition in its order, the totals row
// last with sums in whole fen, the run's rows gone afterwards; the report
// on A4 landscape carries the count in its title.
TEST_P(OrderPrintsTest, OrderListCountsLinesAndPutsTheTotalsLast)
{
    for (int i = 1; i <= 125; ++i)
        add({i, QStringLiteral("书%1").arg(i), i % 3, QDate(2024, 1, 10), QStringLiteral("0.10"), 1 + i % 2});
    auto [run, data] = print([](OrderPrints &p) { return p.fillOrderList({}, QStringLiteral(" Order By cgkid Desc")); });
    EXPECT_EQ(run.lines, 125);
    ASSERT_EQ(data.rowCount(), 126);
    EXPECT_EQ(data.value(0, QStringLiteral("bookname")).toString(), QStringLiteral("书125"));
    EXPECT_EQ(data.value(124, QStringLiteral("bookname")).toString(), QStringLiteral("书1"));
    EXPECT_EQ(data.value(125, QStringLiteral("bookname")).toString(), kTotal);
    // 63 lines of two copies and 62 of one at 0.10: 188 copies, 18.80.
    EXPECT_EQ(data.value(125, QStringLiteral("bookcount")).toLongLong(), 188);
    EXPECT_EQ(formatReportValue(data.value(125, QStringLiteral("jine")), QStringLiteral("0.00")), QStringLiteral("18.80"));
    EXPECT_EQ(formatReportValue(data.value(0, QStringLiteral("jine")), QStringLiteral("0.00")), QStringLiteral("0.20"));
    EXPECT_EQ(count(QStringLiteral("printCG")), 0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cg.pdf"));
    ASSERT_TRUE(writeReportPdf(orderListReport(orderListTitle(run.lines)), data, pdf));
    const QString text = korvel::test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("图书采购定单（125种）")));
    EXPECT_TRUE(text.contains(QStringLiteral("页码：")));
    const QStringList lines = korvel::test::pdfLines(pdf);
    QString last;
    for (const QString &l : lines)
        if (l.contains(QStringLiteral("合")))
            last = l;
    EXPECT_TRUE(last.contains(QStringLiteral("188")) && last.contains(QStringLiteral("18.80"))) << last.toStdString();
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Page size: +84[12](\\.\\d+)? x 595"))));

    // Ten lines of one copy at 0.10 add up to exactly 1.00.
    auto [tenRun, ten] = print([](OrderPrints &p) {
        return p.fillOrderList({QStringLiteral(" Where cgkid <= ? And bookcount = 1"), {20}}, QString());
    });
    EXPECT_EQ(tenRun.lines, 10);
    EXPECT_EQ(formatReportValue(ten.value(10, QStringLiteral("jine")), QStringLiteral("0.00")), QStringLiteral("1.00"));

    // No match: only the totals row, its sums empty.
    auto [none, empty] = print([](OrderPrints &p) {
        return p.fillOrderList({QStringLiteral(" Where bookname = ?"), {QStringLiteral("无")}}, QString());
    });
    EXPECT_EQ(none.lines, 0);
    EXPECT_EQ(orderListTitle(none.lines), QStringLiteral("图书采购定单（0种）"));
    EXPECT_EQ(column(empty, QStringLiteral("bookname")), QStringList{kTotal});
    EXPECT_TRUE(empty.value(0, QStringLiteral("jine")).isNull());
}

// The receiving detail takes received lines only (status not 0), also
// under OR groups, with the receiving date as yyyy/mm/dd.
TEST_P(OrderPrintsTest, ReceivingDetailListsReceivedLinesOnly)
{
    add({1, QStringLiteral("甲"), 0});
    add({2, QStringLiteral("甲"), 1, {}, QStringLiteral("9.90"), 3, QStringLiteral("A"), QDate(2003, 5, 17), 2});
    add({3, QStringLiteral("乙"), 2, {}, QStringLiteral("5.00"), 1, QStringLiteral("B"), QDate(2003, 6, 1), 1});
    add({4, QStringLiteral("丙"), 1, {}, QStringLiteral("5.00"), 1, QStringLiteral("C"), QDate(2003, 6, 2), 4});
    const SqlWhere either{QStringLiteral(" Where (bookname=?) OR (bookname=?)"), {QStringLiteral("甲"), QStringLiteral("乙")}};
    auto [run, data] = print([&](OrderPrints &p) { return p.fillReceivingDetail(either, QStringLiteral(" Order By cgkid")); });
    EXPECT_EQ(run.lines, 2);
    EXPECT_EQ(column(data, QStringLiteral("ysdate")), (QStringList{QStringLiteral("2003/05/17"), QStringLiteral("2003/06/01"), kTotal}));
    EXPECT_EQ(column(data, QStringLiteral("count")), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(formatReportValue(data.value(0, QStringLiteral("price")), QStringLiteral("0.00")), QStringLiteral("9.90"));

    auto [all, everything] = print([](OrderPrints &p) { return p.fillReceivingDetail({}, QString()); });
    EXPECT_EQ(all.lines, 3);
    EXPECT_EQ(everything.value(3, QStringLiteral("count")).toLongLong(), 7);
    EXPECT_EQ(count(QStringLiteral("printMX")), 0);
}

// By supplier: every status, in cgkid order, the name compared exactly.
// By date: both days included; a reversed range gives nothing.
TEST_P(OrderPrintsTest, SupplierAndDatePrintsChooseTheirLines)
{
    const QString obrien = QStringLiteral("O'Brien书店");
    add({3, QStringLiteral("三"), 2, QDate(2024, 1, 31), QStringLiteral("1.00"), 1, obrien});
    add({1, QStringLiteral("一"), 0, QDate(2024, 1, 1), QStringLiteral("1.00"), 1, obrien});
    add({2, QStringLiteral("二"), 1, QDate(2023, 12, 31), QStringLiteral("1.00"), 1, obrien});
    add({4, QStringLiteral("四"), 0, QDate(2024, 2, 1), QStringLiteral("1.00"), 1, QStringLiteral("O'Brien")});
    auto [bySupplier, supplierRows] = print([&](OrderPrints &p) { return p.fillOrderListBySupplier(obrien); });
    EXPECT_EQ(bySupplier.lines, 3);
    EXPECT_EQ(column(supplierRows, QStringLiteral("bookname")),
              (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), kTotal}));

    auto [january, januaryRows] = print([](OrderPrints &p) {
        return p.fillOrderListByDates(QDate(2024, 1, 1), QDate(2024, 1, 31));
    });
    EXPECT_EQ(column(januaryRows, QStringLiteral("bookname")), (QStringList{QStringLiteral("一"), QStringLiteral("三"), kTotal}));
    auto [reversed, reversedRows] = print([](OrderPrints &p) {
        return p.fillOrderListByDates(QDate(2024, 1, 31), QDate(2024, 1, 1));
    });
    EXPECT_EQ(reversed.lines, 0);
    EXPECT_EQ(reversedRows.rowCount(), 1);
}

// Two workstations printing at once each read exactly their own rows.
TEST_P(OrderPrintsTest, TwoConnectionsPrintingAtOnceKeepTheirRows)
{
    for (int i = 1; i <= 40; ++i)
        add({i, QStringLiteral("书%1").arg(i), 0, QDate(2024, 1, 10), QStringLiteral("1.00"), 1,
             i % 2 ? QStringLiteral("单") : QStringLiteral("双")});
    QStringList got[2];
    std::vector<std::thread> desks;
    for (int d = 0; d < 2; ++d)
        desks.emplace_back([&, d] {
            Connection c;
            if (!c.open(setting()))
                return;
            OrderPrints p(c);
            for (int round = 0; round < 5; ++round) {
                const auto run = p.fillOrderListBySupplier(d ? QStringLiteral("双") : QStringLiteral("单"));
                const auto data = run ? p.readBack(*run) : std::nullopt;
                if (!data) {
                    got[d] << QStringLiteral("failed: ") + p.errorText();
                    return;
                }
                got[d] << QString::number(data->rowCount());
                for (int r = 0; r + 1 < data->rowCount(); ++r)
                    if (data->value(r, QStringLiteral("bookname")).toString().mid(1).toInt() % 2 != (d ? 0 : 1))
                        got[d] << QStringLiteral("foreign row");
            }
        });
    for (std::thread &t : desks)
        t.join();
    const QStringList expected(5, QStringLiteral("21"));
    EXPECT_EQ(got[0], expected);
    EXPECT_EQ(got[1], expected);
    EXPECT_EQ(count(QStringLiteral("printCG")), 0);
}

// A fill that fails leaves nothing of its run behind.
TEST_P(OrderPrintsTest, FailedFillLeavesNoRows)
{
    add({1, QStringLiteral("一")});
    Connection c = connect();
    OrderPrints p(c);
    EXPECT_FALSE(p.fillOrderList({QStringLiteral(" Where nosuchcolumn = ?"), {1}}, QString()));
    EXPECT_FALSE(p.errorText().isEmpty());
    EXPECT_EQ(count(QStringLiteral("printCG")), 0);
}

class OrderBrowserTest : public OrderPrintsTest {
protected:
    void SetUp() override
    {
        OrderPrintsTest::SetUp();
        if (IsSkipped())
            return;
        registerBuyForms();
    }
    QStringList keys(const CaiGoufindfrm &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (!w.keyCell(r).isEmpty())
                out << w.keyCell(r);
        return out;
    }
    // Runs the find form from the browser with what build does to it.
    void find(CaiGoufindfrm &w, const std::function<void(BuyFindfrm *)> &build)
    {
        fakeUi().dialogHandlers[QStringLiteral("Findfrm")] = [&](QDialog *d) {
            auto *f = static_cast<BuyFindfrm *>(d);
            f->loadFields();
            build(f);
            return f->result();
        };
        w.runCommand(0);
    }
    static int field(BuyFindfrm *f, const QString &caption)
    {
        const auto &fields = f->builder().fields();
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].caption == caption)
                return i;
        return -1;
    }
};

// The find form narrows and sorts the browser: text, number and partial
// date rows, groups, and an order alone under the condition in force.
TEST_P(OrderBrowserTest, FindFormNarrowsAndSortsTheBrowser)
{
    add({1, QStringLiteral("计算机基础"), 0, QDate(2003, 5, 3)});
    add({2, QStringLiteral("Children's"), 1, QDate(2003, 5, 30)});
    add({3, QStringLiteral("计算机网络"), 0, QDate(2003, 6, 1)});
    add({4, QStringLiteral("诗经"), 2, QDate(2003, 4, 30)});
    add({5, QStringLiteral("Childrens"), 0, QDate(2004, 1, 2)});
    CaiGoufindfrm w;
    EXPECT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->columnCount(), 21);
    EXPECT_EQ(w.orderby_String(), QStringLiteral(" Order By status ASC,yddate"));

    const struct Case {
        const char16_t *caption, *word, *value;
        QStringList expected;
    } cases[] = {
        {u"书名", u"包含", u"计算机", {"1", "3"}},
        {u"书名", u"等于", u"Children's", {"2"}},
        {u"预定日期", u"大于", u"2003-05-__", {"3", "5"}},
        {u"预定日期", u"不等于", u"2003-05-__", {"4", "3", "5"}},
        {u"预定日期", u"等于", u"2003-05-__", {"1", "2"}},
    };
    for (const Case &c : cases) {
        find(w, [&](BuyFindfrm *f) {
            ASSERT_TRUE(f->builder().addCondition(field(f, QString::fromUtf16(c.caption)), QString::fromUtf16(c.word),
                                                  QString::fromUtf16(c.value)));
            f->builder().addOrder(QStringLiteral("预定日期"), true);
            f->findData();
        });
        QStringList sorted = keys(w);
        EXPECT_EQ(sorted, c.expected) << QString::fromUtf16(c.word).toStdString() << " " << QString::fromUtf16(c.value).toStdString();
    }

    // A number that is not one adds nothing: OK with nothing built keeps the list.
    find(w, [&](BuyFindfrm *f) {
        EXPECT_FALSE(f->builder().addCondition(field(f, QStringLiteral("预定价格")), QStringLiteral("大于"), QStringLiteral("3a")));
        f->findData();
        EXPECT_NE(f->result(), QDialog::Accepted);
    });
    EXPECT_EQ(keys(w), (QStringList{"1", "2"}));

    // Two groups list the lines of either; then an order alone keeps them.
    find(w, [&](BuyFindfrm *f) {
        f->builder().addCondition(field(f, QStringLiteral("书名")), QStringLiteral("等于"), QStringLiteral("诗经"));
        f->builder().closeGroup();
        f->builder().addCondition(field(f, QStringLiteral("书名")), QStringLiteral("包含"), QStringLiteral("网络"));
        f->findData();
    });
    EXPECT_EQ(keys(w), (QStringList{"3", "4"}));
    find(w, [&](BuyFindfrm *f) {
        f->builder().addOrder(QStringLiteral("预定日期"), false);
        f->findData();
    });
    EXPECT_EQ(keys(w), (QStringList{"3", "4"}));
    EXPECT_EQ(w.orderby_String(), QStringLiteral(" Order By yddate Desc"));
}

// 打印 at once prints every line by status then date; deleting a two-row
// selection removes both, all or none when the second delete fails.
TEST_P(OrderBrowserTest, PrintsAndDeletesTheLinesInForce)
{
    add({1, QStringLiteral("一"), 1, QDate(2024, 1, 1)});
    add({2, QStringLiteral("二"), 0, QDate(2024, 3, 1)});
    add({3, QStringLiteral("三"), 0, QDate(2024, 2, 1)});
    add({4, QStringLiteral("四"), 7, QDate(2024, 2, 1)});
    CaiGoufindfrm w;
    fakeUi().reset();
    w.runCommand(3);
    EXPECT_EQ(fakeUi().texts(), QStringList{kPaper});
    ReportPreviewFrm *preview = orderListWindow();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("采购打印报表"));
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(column(preview->layout().data(), QStringLiteral("bookname")),
              (QStringList{QStringLiteral("三"), QStringLiteral("二"), QStringLiteral("一"), QStringLiteral("四"), kTotal}));
    EXPECT_EQ(preview->layout().report().title, QStringLiteral("图书采购定单（4种）"));
    // A second print replaces the window's content.
    w.loadGridData({QStringLiteral(" Where status = ?"), {0}}, QString());
    w.runCommand(3);
    ASSERT_TRUE(orderListWindow());
    EXPECT_EQ(orderListWindow()->layout().data().rowCount(), 3);

    // The status name comes from cgkStatus; a status without one is empty.
    w.loadGridData({}, OrderBrowse::initialOrder());
    EXPECT_EQ(keys(w), (QStringList{"3", "2", "1", "4"}));
    EXPECT_EQ(w.grid()->cellText(0, 1), QStringLiteral("预定中"));
    EXPECT_EQ(w.grid()->cellText(3, 1), QString());
    EXPECT_EQ(w.grid()->cellText(0, 5), QStringLiteral("12.50"));
    EXPECT_EQ(w.grid()->cellText(0, 2), QStringLiteral("2024/02/01"));

    for (const bool failing : {true, false}) {
        if (failing) {
            Connection c = connect();
            ASSERT_EQ(korvel::test::blockDelete(c, QStringLiteral("cgk"), QStringLiteral("cgkid"), QStringLiteral("3")), QString());
        } else {
            Connection c = connect();
            exec(QStringLiteral("DROP TRIGGER keep_cgk") + (c.dialect().isPostgres() ? QStringLiteral(" ON cgk") : QString()));
        }
        w.grid()->clearSelection();
        w.grid()->setCurrentCell(1, 0, QItemSelectionModel::NoUpdate);
        w.grid()->setRowsSelected(0, 1);
        fakeUi().reset();
        fakeUi().answers.push_back(MsgResult::Yes);
        w.runCommand(1);
        ASSERT_FALSE(fakeUi().messages.empty());
        EXPECT_EQ(fakeUi().messages.front().text,
                  QStringLiteral("    是否确定删除所选采购资料？\r\n该操作将永久删除记录，是否继续？(Y/N)  "));
        if (failing) {
            EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
            EXPECT_EQ(count(QStringLiteral("cgk")), 4);
            EXPECT_EQ(keys(w).size(), 4);
        } else {
            EXPECT_EQ(count(QStringLiteral("cgk")), 2);
            EXPECT_EQ(keys(w), (QStringList{"1", "4"}));
        }
    }
}

// The order lines and the suppliers, three deleted while another desk
// deletes two of them, taking them in the opposite order: neither desk
// fails, each row goes once, and the list says how many it deleted and
// that the others were gone, as it does when the other desk came first.
TEST_P(OrderBrowserTest, ADeleteMetByAnotherDesksDeleteSaysWhichRowsWereGone)
{
    const QString words = QStringLiteral("已删除1条记录；另有2条记录已经不存在（已在另一台电脑上删除）。");
    const korvel::test::ListDeleteRace races[] = {
        {"采购浏览",
         [this] {
             exec(QStringLiteral("DELETE FROM cgk"));
             for (int i = 1; i <= 3; ++i)
                 add({i, QStringLiteral("书") + QString::number(i), 0, QDate(2024, 1, i)});
         },
         [] {
             // Lines 1, 2, 3 selected: deleted bottom up, 3 first.
             auto w = std::make_shared<CaiGoufindfrm>();
             w->loadGridData({}, OrderBrowse::initialOrder());
             w->grid()->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
             w->grid()->setRowsSelected(0, 2);
             return std::function<void()>([w] { w->runCommand(1); });
         },
         [](Connection &c) { return OrderBrowse(c).deleteOrders({2, 3}); }, words, QStringLiteral("操作提示"),
         [this] { return count(QStringLiteral("cgk")); }},
        {"供应商",
         [this] {
             exec(QStringLiteral("DELETE FROM cggys"));
             exec(QStringLiteral("INSERT INTO cggys (publisher, pubplace, address, pubclass) VALUES "
                                 "('A书店', 'a', 'b', '出版商'), ('B书店', 'a', 'b', '出版商'), ('C书店', 'a', 'b', '出版商')"));
         },
         [] {
             // A, B, C selected: deleted top down, A first.
             auto w = std::make_shared<cgGYSfrm>();
             w->loadGridData({}, QStringLiteral(" Order By publisher"));
             w->grid()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 0), true);
             return std::function<void()>([w] { w->Command1_Click(1); });
         },
         [](Connection &c) { return SupplierStore(c).remove({QStringLiteral("B书店"), QStringLiteral("A书店")}); }, words,
         QStringLiteral("操作提示"), [this] { return count(QStringLiteral("cggys")); }},
    };
    for (const auto &race : races)
        korvel::test::expectSlowOrderWords(race, setting(), backend());
}

// A delete that meets another desk's writes of its rows in the opposite
// order (a transaction that holds line 3 and then wants line 1): the
// database gives up the delete, which waited first (deadlock), and the
// delete runs once more after the other desk's transaction, as it would a
// moment later: every line goes, and nothing but the question is shown.
TEST_P(OrderBrowserTest, ADeleteGivenUpForADeadlockRunsOnceMore)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded library's transactions take the whole file one at a time";
    for (int i = 1; i <= 3; ++i)
        add({i, QStringLiteral("书") + QString::number(i), 0, QDate(2024, 1, i)});
    CaiGoufindfrm w;
    w.loadGridData({}, OrderBrowse::initialOrder());
    w.grid()->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
    w.grid()->setRowsSelected(0, 2);

    std::promise<void> holding;
    std::future<void> held = holding.get_future();
    bool committed = false;
    std::thread other([&] {
        Connection c, watch;
        const bool open = c.open(setting()) && watch.open(setting());
        Transaction t(c);
        const bool holds = open && t.started()
                           && c.exec(QStringLiteral("UPDATE cgk SET bookname = '改3' WHERE cgkid = 3"));
        holding.set_value();
        if (!holds) {
            ADD_FAILURE() << c.errorText().toStdString();
            return;
        }
        // Once this desk's delete waits for line 3, line 1, which it holds.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000
               && watch.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                              "AND wait_event_type = 'Lock'"))
                          .toInt()
                      == 0)
            QThread::msleep(20);
        QThread::msleep(200);
        EXPECT_TRUE(c.exec(QStringLiteral("UPDATE cgk SET bookname = '改1' WHERE cgkid = 1"))) << c.errorText().toStdString();
        committed = t.commit();
    });
    held.wait();
    fakeUi().answers = {MsgResult::Yes};
    w.runCommand(1);
    other.join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(fakeUi().messages.size(), 1u) << fakeUi().lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("cgk")), 0);
    EXPECT_EQ(keys(w), QStringList());
}

// The find form's own prints: its OK runs the report its printType names;
// a failed fill is told as an unexpected error before any paper prompt.
TEST_P(OrderBrowserTest, FindFormRunsItsReports)
{
    add({1, QStringLiteral("一"), 1, QDate(2024, 1, 1), QStringLiteral("2.00"), 1, QStringLiteral("A"), QDate(2003, 5, 17), 1});
    add({2, QStringLiteral("二"), 0});
    BuyFindfrm f;
    f.doType = f.printType = QStringLiteral("totalmx");
    f.loadFields();
    EXPECT_EQ(f.builder().fields().size(), 26); // the fields of cgk and cgkys
    fakeUi().reset();
    f.loadGridData({}, QString());
    EXPECT_EQ(fakeUi().texts(), QStringList{kPaper});
    ASSERT_TRUE(receivingDetailWindow());
    EXPECT_EQ(column(receivingDetailWindow()->layout().data(), QStringLiteral("ysdate")),
              (QStringList{QStringLiteral("2003/05/17"), kTotal}));

    f.printType = QStringLiteral("print");
    fakeUi().reset();
    f.loadGridData({QStringLiteral(" Where nosuchcolumn = ?"), {1}}, QString());
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));

    // A field set without FDict rows: no field, and OK does nothing.
    exec(QStringLiteral("DELETE FROM FDict WHERE DbName = 'cggys'"));
    BuyFindfrm empty;
    empty.doType = QStringLiteral("cggys");
    empty.loadFields();
    EXPECT_TRUE(empty.builder().fields().isEmpty());
    EXPECT_FALSE(empty.builder().addCondition(0, QStringLiteral("等于"), QStringLiteral("x")));
    fakeUi().reset();
    empty.findData();
    EXPECT_NE(empty.result(), QDialog::Accepted);
    EXPECT_TRUE(fakeUi().messages.empty());
}

// The date dialog: impossible dates are told and emptied, empty boxes
// refused at OK; a range prints its lines, a database failure is told
// with the reason. The supplier dialog lists the suppliers and prints one.
TEST_P(OrderBrowserTest, DateAndSupplierDialogsPrint)
{
    add({1, QStringLiteral("一"), 0, QDate(2024, 1, 31), QStringLiteral("1.00"), 1, QStringLiteral("O'Brien书店")});
    add({2, QStringLiteral("二"), 2, QDate(2024, 2, 1), QStringLiteral("1.00"), 1, QStringLiteral("O'Brien书店")});
    CaiGoufindDatefrm d;
    QLineEdit *from = d.dateBox(0), *to = d.dateBox(1);
    fakeUi().reset();
    d.Command1_Click(0);
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请输入打印查找日期，取消该操作。")});
    to->setText(QStringLiteral("2024-02-30"));
    fakeUi().reset();
    EXPECT_FALSE(d.lDate_LostFocus(1));
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("无效日期时间格式，取消该操作。")});
    EXPECT_EQ(to->displayText(), QStringLiteral("    -  -  "));
    EXPECT_TRUE(d.lDate_LostFocus(1)); // an empty box passes

    from->setText(QStringLiteral("2024-01-01"));
    to->setText(QStringLiteral("2024-01-31"));
    fakeUi().reset();
    d.Command1_Click(0);
    EXPECT_EQ(fakeUi().texts(), QStringList{kPaper});
    ASSERT_TRUE(orderListWindow());
    EXPECT_EQ(orderListWindow()->layout().report().title, QStringLiteral("图书采购定单（1种）"));

    exec(QStringLiteral("ALTER TABLE printCG RENAME TO printcg_gone"));
    fakeUi().reset();
    d.Command1_Click(0);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("操作过程出现错误，错误原因如下：\r\n")));
    CaiGouprintfrm s;
    fakeUi().reset();
    s.Command1_Click(0);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    exec(QStringLiteral("ALTER TABLE printcg_gone RENAME TO printCG"));

    EXPECT_EQ(s.grid()->rowCount(), 1);
    EXPECT_EQ(s.grid()->item(0, 0)->text(), QStringLiteral("O'Brien书店"));
    EXPECT_TRUE(s.grid()->toolTip().isEmpty());
    fakeUi().reset();
    s.Command1_Click(0);
    EXPECT_EQ(fakeUi().texts(), QStringList{kPaper});
    ASSERT_TRUE(orderListWindow());
    EXPECT_EQ(orderListWindow()->layout().report().title, QStringLiteral("图书采购定单（2种）"));
}

// The order form's 查找 narrows its own set; its 浏览 opens a fresh browser
// over that condition. The supplier list reaches the find form with the
// supplier fields.
TEST_P(OrderBrowserTest, OrderFormAndSupplierListUseTheFindForm)
{
    add({1, QStringLiteral("计算机基础")});
    add({2, QStringLiteral("诗经")});
    Mainfrm main;
    CaiGoufrm order;
    QString type;
    int fields = 0;
    fakeUi().dialogHandlers[QStringLiteral("Findfrm")] = [&](QDialog *d) {
        auto *f = static_cast<BuyFindfrm *>(d);
        f->loadFields();
        type = f->doType;
        fields = int(f->builder().fields().size());
        f->builder().addCondition(field(f, QStringLiteral("书名")), QStringLiteral("包含"), QStringLiteral("计算机"));
        f->findData();
        return f->result();
    };
    order.Command2_Click(3);
    EXPECT_EQ(type, QStringLiteral("caigou"));
    EXPECT_EQ(fields, 19);
    EXPECT_TRUE(order.total_Where().text.startsWith(QStringLiteral(" Where ")));

    order.Command2_Click(4);
    QPointer<QWidget> first = main.openForm(QStringLiteral("CaiGoufindfrm"));
    auto *browser = qobject_cast<CaiGoufindfrm *>(first.data());
    ASSERT_TRUE(browser);
    EXPECT_EQ(keys(*browser), QStringList{"1"});
    order.Command2_Click(4);
    EXPECT_FALSE(first); // the open browser went for a new one
    ASSERT_TRUE(main.openForm(QStringLiteral("CaiGoufindfrm")));

    cgGYSfrm suppliers;
    suppliers.Command1_Click(3);
    EXPECT_EQ(type, QStringLiteral("cggys"));
    EXPECT_EQ(fields, 9);
}

KORVEL_DB_TESTS(OrderPrintsTest);
// 采购浏览 on a library it cannot reach, moved away or with its server
// stopped under the open window: the connection-failure box, whose Yes
// offers the connection settings. A failing statement keeps the browser's
// unexpected-error box under the program's title.
TEST_P(OrderBrowserTest, AnUnreachableLibraryIsToldInTheConnectionFailureBox)
{
    add({1, QStringLiteral("一")});
    CaiGoufindfrm w;
    exec(QStringLiteral("ALTER TABLE cgk RENAME TO cgk_gone"));
    fakeUi().reset();
    EXPECT_FALSE(w.loadGridData({}, w.orderby_String()));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    EXPECT_EQ(fakeUi().messages.back().title, programTitle());
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    exec(QStringLiteral("ALTER TABLE cgk_gone RENAME TO cgk"));

    korvel::test::expectEachLossInTheConnectionFailureBox(*this, [&w] {
        fakeUi().answers = {MsgResult::Yes};
        EXPECT_FALSE(w.loadGridData({}, w.orderby_String()));
        EXPECT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmODBC")});
    });
}

KORVEL_DB_TESTS(OrderBrowserTest);
