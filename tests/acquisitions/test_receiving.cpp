#include "acquisitions/receiving.h"
#include "acquisitions/app/buydeskforms.h"
#include "acquisitions/ui/buyforms.h"
#include "acquisitions/ui/mainfrm.h"
#include "acquisitions/ui/receivingwindows.h"
#include "acquisitions/ui/tickgrid.h"
#include "cataloguing/workstation/acceptedorders.h"
#include "cataloguing/workstation/orderload.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/twodesks.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace korvel;
using namespace korvel::acquisitions;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

const QString kSupplier = QStringLiteral("O'Brien书店");

// Closes what a test left open of the receiving road.
void closeReceivingWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QStringLiteral("YanShou")))
            delete w;
}

QStringList columnOf(const TickGrid *g, int column)
{
    QStringList cells;
    for (int r = 0; r < g->rowCount(); ++r)
        cells << g->cellText(r, column);
    return cells;
}

void tickAll(TickGrid *g)
{
    g->setCurrentCell(0, 0);
    g->setRangeSelected(QTableWidgetSelectionRange(0, 0, g->rowCount() - 1, g->columnCount() - 1), true);
    g->selectRows();
}

} // namespace

class ReceivingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gOperatorName = QStringLiteral("li");
        SubLib::setServerDateForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 20)));
    }
    void TearDown() override
    {
        closeReceivingWindows();
        buyForms().clear();
        DbTest::TearDown();
    }
    // An order line with its bibliographic columns filled.
    void addLine(int id, const QString &supplier, const QString &title, const QString &price, int copies,
                 const QString &orderDate, int status = 0)
    {
        exec(QStringLiteral("INSERT INTO cgk (cgkid, bookfrom, bookname, author, zdcode, isbn, publisher, pubplace,"
                            " pubdate, edition, pages, measure, classcode, docclass, lagclass, price, cgff, yddate,"
                            " bookcount, cgname, status) VALUES (?, ?, ?, '某人', 'Z-1', '7-5004-0001-1', '某出版社',"
                            " '北京', '2020', '1版1次', 210, '16开', 'I247', '图书', '中文', ?, '订购', ?, ?, 'wang', ?)"),
             {id, supplier, title, price, orderDate, copies, status});
    }
    // Marks a line received: `got` of its copies in batch.
    void receive(int id, int got, const QString &batch)
    {
        exec(QStringLiteral("UPDATE cgk SET status = 1, yscount = ?, ysprice = price, batch = ?, ysdate = ?,"
                            " ysname = 'wang', ysjine = 10, fpcode = 'F0' WHERE cgkid = ?"),
             {got, batch, QStringLiteral("2024-02-01"), id});
    }
    QVariant column(const QString &expr, int id)
    {
        return scalar(QStringLiteral("SELECT %1 FROM cgk WHERE cgkid = ?").arg(expr), {id});
    }
    QString fenOf(const QString &col, int id)
    {
        Connection c = connect();
        return column(c.dialect().fen(col), id).toString();
    }
    QString dateOf(const QString &col, int id)
    {
        Connection c = connect();
        return column(c.dialect().dateText(col), id).toString();
    }
    // Makes every insert into cgk of a line titled title fail.
    void blockInsertOf(const QString &title)
    {
        Connection c = connect();
        QSqlQuery q(c.database());
        if (c.dialect().backend() == Backend::SQLite) {
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER stop_cgk BEFORE INSERT ON cgk WHEN NEW.bookname = '%1'"
                                              " BEGIN SELECT RAISE(ABORT, 'stopped'); END")
                                   .arg(title)))
                << q.lastError().text().toStdString();
            return;
        }
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE FUNCTION stop_cgk() RETURNS trigger LANGUAGE plpgsql AS $$"
                                          " BEGIN IF NEW.bookname = '%1' THEN RAISE EXCEPTION 'stopped'; END IF;"
                                          " RETURN NEW; END $$")
                               .arg(title)))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER stop_cgk BEFORE INSERT ON cgk FOR EACH ROW"
                                          " EXECUTE FUNCTION stop_cgk()")))
            << q.lastError().text().toStdString();
    }
    // The supplier's three open lines of the delivery, listed by order date.
    YanShoufrm *loadDelivery()
    {
        addLine(1, kSupplier, QStringLiteral("书一"), QStringLiteral("12.10"), 3, QStringLiteral("2024-01-02"));
        addLine(2, kSupplier, QStringLiteral("书二"), QStringLiteral("0.10"), 3, QStringLiteral("2024-01-01"));
        addLine(3, kSupplier, QStringLiteral("书三"), QStringLiteral("0.10"), 3, QStringLiteral("2024-01-03"));
        YanShoudofrm *d = YanShoudofrm::instance();
        d->Text1()->setText(kSupplier);
        d->Command1_Click(0);
        return YanShoufrm::openForm();
    }
    // Answers the acceptance dialog with these boxes; records its caption
    // and proposed amount.
    // An amount of nullopt keeps the one proposed.
    void answerAcceptance(const QString &batch, const std::optional<QString> &amount, const QString &invoice,
                          const QString &receipt)
    {
        fakeUi().dialogHandlers[QStringLiteral("YanShouAddfrm")] = [=, this](QDialog *dialog) {
            auto *a = static_cast<YanShouAddfrm *>(dialog);
            m_caption = a->windowTitle();
            m_proposed = a->Text1(2)->text();
            a->Text1(1)->setText(batch);
            if (amount)
                a->Text1(2)->setText(*amount);
            a->Text1(3)->setText(invoice);
            a->Text1(4)->setText(receipt);
            a->Command1_Click(0);
            return a->result();
        };
    }
    QString m_caption;
    QString m_proposed;
};

TEST_P(ReceivingTest, DeliveryIsAcceptedAndHandedToCataloguing)
{
    addLine(9, kSupplier, QStringLiteral("已收"), QStringLiteral("1.00"), 1, QStringLiteral("2023-12-01"), 1);
    addLine(8, QStringLiteral("别家"), QStringLiteral("别的"), QStringLiteral("1.00"), 1, QStringLiteral("2023-12-01"));
    registerBuyForms();
    Mainfrm main;
    main.show();
    ASSERT_TRUE(main.action(QStringLiteral("验收"))->isEnabled());
    main.toolbarButtonClick(7);
    auto *dialog = qobject_cast<YanShoudofrm *>(main.openForm(QStringLiteral("YanShoudofrm")));
    ASSERT_TRUE(dialog);

    YanShoufrm *f = loadDelivery();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->doLaiYuan, kSupplier);
    EXPECT_EQ(dialog->Text1()->text(), QString());
    ASSERT_TRUE(qobject_cast<QMdiSubWindow *>(f->parentWidget()));
    EXPECT_EQ(qobject_cast<QMdiSubWindow *>(f->parentWidget())->mdiArea(), main.mdiArea());
    TickGrid *g = f->grid();
    EXPECT_EQ(columnOf(g, YanShoufrm::Key), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(columnOf(g, YanShoufrm::OrderDate), (QStringList{"2024/01/01", "2024/01/02", "2024/01/03"}));
    EXPECT_EQ(columnOf(g, YanShoufrm::Price), (QStringList{"0.10", "12.10", "0.10"}));
    EXPECT_EQ(columnOf(g, YanShoufrm::Received), (QStringList{"0", "0", "0"}));

    tickAll(g);
    answerAcceptance(QStringLiteral("B1"), std::nullopt, QStringLiteral("F1"), QString());
    f->Command1_Click(1);
    EXPECT_EQ(m_caption, QStringLiteral("采购验收--种类:3;采购册数:9;验收册数:9"));
    EXPECT_EQ(m_proposed, QStringLiteral("36.90"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(column(QStringLiteral("status"), id).toInt(), 1);
        EXPECT_EQ(column(QStringLiteral("yscount"), id).toInt(), 3);
        EXPECT_EQ(column(QStringLiteral("bookcount"), id).toInt(), 3);
        EXPECT_EQ(fenOf(QStringLiteral("ysprice"), id), id == 1 ? QStringLiteral("1210") : QStringLiteral("10"));
        EXPECT_EQ(fenOf(QStringLiteral("price"), id), fenOf(QStringLiteral("ysprice"), id));
        EXPECT_EQ(column(QStringLiteral("batch"), id).toString(), QStringLiteral("B1"));
        EXPECT_EQ(column(QStringLiteral("fpcode"), id).toString(), QStringLiteral("F1"));
        EXPECT_TRUE(column(QStringLiteral("sjcode"), id).isNull());
        EXPECT_EQ(fenOf(QStringLiteral("ysjine"), id), QStringLiteral("3690"));
        EXPECT_EQ(dateOf(QStringLiteral("ysdate"), id), QStringLiteral("2024-03-05"));
        EXPECT_EQ(column(QStringLiteral("ysname"), id).toString(), QStringLiteral("li"));
    }
    EXPECT_EQ(column(QStringLiteral("status"), 8).toInt(), 0);

    // Every line accepted: the window goes and the supplier dialog is back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(YanShoufrm::openForm());
    EXPECT_TRUE(dialog->isVisible());

    // Cataloguing's side: the accepted lines wait, and the first brings its copies.
    Connection c = connect();
    const auto accepted = AcceptedOrders::read(c);
    ASSERT_TRUE(accepted);
    QList<int> ids;
    for (const auto &o : *accepted)
        ids << o.cgkid;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 9}));
    OrderLoad load;
    OrderLoad::Loaded order;
    ASSERT_TRUE(load.read(c, 1, &order));
    const QList<CopyRow> copies = OrderLoad::orderedCopies(order);
    ASSERT_EQ(copies.size(), 3);
    for (const CopyRow &copy : copies)
        EXPECT_EQ(copy.price, QStringLiteral("12.10"));
}

TEST_P(ReceivingTest, SupplierDialogRefusesAnEmptyOrUnknownSupplier)
{
    YanShoudofrm *d = YanShoudofrm::instance();
    d->Command1_Click(0);
    d->Text1()->setText(QStringLiteral("无此书店"));
    d->Command1_Click(0);
    EXPECT_EQ(fakeUi().texts(), (QStringList{QStringLiteral("请输入'采购来源'以便验收。"),
                                             QStringLiteral("没有符合该条件的采购预定资料存在,取消该操作。")}));
    EXPECT_EQ(fakeUi().messages.front().icon, MsgIcon::Critical);
    EXPECT_EQ(d->Text1()->text(), QStringLiteral("无此书店"));
    EXPECT_FALSE(YanShoufrm::openForm());
}

TEST_P(ReceivingTest, AcceptingOnlyPartOfTheGridKeepsTheRestOpen)
{
    YanShoufrm *f = loadDelivery();
    ASSERT_TRUE(f);
    TickGrid *g = f->grid();
    g->setCurrentCell(0, 0);
    g->selectRows();
    // The receipt alone; apostrophes stored as typed; the operator's own amount.
    answerAcceptance(QStringLiteral("B'2"), QStringLiteral("40"), QString(), QStringLiteral("S'1"));
    f->Command1_Click(1);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(column(QStringLiteral("status"), 2).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("batch"), 2).toString(), QStringLiteral("B'2"));
    EXPECT_TRUE(column(QStringLiteral("fpcode"), 2).isNull());
    EXPECT_EQ(column(QStringLiteral("sjcode"), 2).toString(), QStringLiteral("S'1"));
    EXPECT_EQ(fenOf(QStringLiteral("ysjine"), 2), QStringLiteral("4000"));
    EXPECT_EQ(column(QStringLiteral("status"), 1).toInt(), 0);
    EXPECT_EQ(columnOf(g, YanShoufrm::Key), (QStringList{"1", "3"}));
    EXPECT_EQ(YanShoufrm::openForm(), f);
}

TEST_P(ReceivingTest, AcceptanceDialogRefusesIncompleteInput)
{
    YanShoufrm *f = loadDelivery();
    ASSERT_TRUE(f);
    tickAll(f->grid());
    struct Case {
        const char *batch, *amount, *invoice, *receipt, *message;
    };
    const Case cases[] = {
        {"", "36.90", "F1", "", "验收'批号'不能为空，取消该操作。"},
        {"B1", "", "F1", "", "验收'金额'不能为空，取消该操作。"},
        {"B1", "36.90", "", "", "验收'发票号'或'收据号'不能为空，取消该操作。"},
        {"B1", "abc", "F1", "", "无效数字格式，取消该操作。"},
        {"B1", "1.234", "F1", "", "无效数字格式，取消该操作。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        fakeUi().reset();
        answerAcceptance(QString::fromUtf8(c.batch), QString::fromUtf8(c.amount), QString::fromUtf8(c.invoice),
                         QString::fromUtf8(c.receipt));
        f->Command1_Click(1);
        EXPECT_EQ(fakeUi().texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(fakeUi().messages.front().icon, MsgIcon::Critical);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk WHERE status = 0")).toInt(), 3);
        EXPECT_EQ(f->grid()->tickedRows().size(), 3);
    }

    // Leaving the amount box puts a number into its money form.
    YanShouAddfrm dialog(f);
    dialog.Text1(2)->setText(QStringLiteral(" 12.5 "));
    EXPECT_TRUE(dialog.Text1_LostFocus(2));
    EXPECT_EQ(dialog.Text1(2)->text(), QStringLiteral("12.50"));
}

TEST_P(ReceivingTest, LineAcceptedOnAnotherDeskFailsTheWholeAcceptance)
{
    YanShoufrm *f = loadDelivery();
    ASSERT_TRUE(f);
    tickAll(f->grid());
    exec(QStringLiteral("UPDATE cgk SET status = 1, batch = 'X' WHERE cgkid = 1"));
    answerAcceptance(QStringLiteral("B1"), std::nullopt, QStringLiteral("F1"), QString());
    f->Command1_Click(1);
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("采购验收操作失败，取消该操作。")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk WHERE status = 0")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk WHERE batch = 'B1'")).toInt(), 0);
    EXPECT_EQ(columnOf(f->grid(), YanShoufrm::Key), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(f->grid()->tickedRows().size(), 3);

    // A catalogued line is never handed to cataloguing again.
    exec(QStringLiteral("UPDATE cgk SET status = 2 WHERE cgkid = 1"));
    Connection c = connect();
    Receiving receiving(c);
    EXPECT_FALSE(receiving.accept({{2, 3, Money::fromFen(10)}, {1, 3, Money::fromFen(1210)}},
                                  {QStringLiteral("B1"), Money::fromFen(100), QStringLiteral("F1"), QString(),
                                   QStringLiteral("li"), QDate(2024, 3, 5)}));
    EXPECT_EQ(column(QStringLiteral("status"), 1).toInt(), 2);
    EXPECT_EQ(column(QStringLiteral("status"), 2).toInt(), 0);
}

// Two desks accepting the same delivery, or ordering the same short line
// again, at one moment: the desk that comes second says what it says when
// the other desk came a moment before (LineAcceptedOnAnotherDesk…), the
// other desk's transaction committed before this desk's began (apart) or
// both open at once (together).
TEST_P(ReceivingTest, TwoDesksOnOneLineShowTheWordsOfAMomentLater)
{
    using korvel::test::OtherDeskAt;
    std::vector<OtherDeskAt::Timing> timings{OtherDeskAt::Timing::Apart};
    if (backend() == Backend::PostgreSQL)
        timings.push_back(OtherDeskAt::Timing::Together);
    const AcceptanceHeader header{QStringLiteral("B0"), Money::fromFen(100), QString(), QString(),
                                  QStringLiteral("other"), QDate(2024, 3, 5)};

    YanShoufrm *f = loadDelivery();
    ASSERT_TRUE(f);
    tickAll(f->grid());
    for (const OtherDeskAt::Timing timing : timings) {
        SCOPED_TRACE(int(timing));
        exec(QStringLiteral("UPDATE cgk SET status = 0, batch = NULL WHERE cgkid = 1"));
        fakeUi().reset();
        answerAcceptance(QStringLiteral("B1"), std::nullopt, QStringLiteral("F1"), QString());
        {
            OtherDeskAt other(setting(), QStringLiteral("BEGIN"), [&header](Connection &c) {
                ASSERT_TRUE(Receiving(c).accept({{1, 3, Money::fromFen(1210)}}, header));
            }, timing);
            f->Command1_Click(1);
            EXPECT_TRUE(other.ran());
        }
        EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("采购验收操作失败，取消该操作。")});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk WHERE batch = 'B1'")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk WHERE batch = 'B0'")).toInt(), 1);
    }
    f->close();

    // The short line 1 (3 of 5 received), ordered again at both desks.
    exec(QStringLiteral("UPDATE cgk SET status = 1, yscount = 3, bookcount = 5, batch = 'B1' WHERE cgkid = 1"));
    exec(QStringLiteral("UPDATE global SET code = '7' WHERE type = 'cgkid'"));
    YanShouBDDfrm *chooser = YanShouBDDfrm::instance();
    chooser->Text1(0)->setText(QStringLiteral("B1"));
    chooser->Command1_Click(0);
    YanShouBDD *again = YanShouBDD::openForm();
    ASSERT_TRUE(again);
    tickAll(again->grid());
    for (const OtherDeskAt::Timing timing : timings) {
        SCOPED_TRACE(int(timing));
        exec(QStringLiteral("UPDATE cgk SET bookcount = 5 WHERE cgkid = 1"));
        fakeUi().reset();
        fakeUi().answers.push_back(MsgResult::Yes);
        {
            OtherDeskAt other(setting(), QStringLiteral("BEGIN"), [](Connection &c) {
                SupplementaryOrders::Totals totals;
                ASSERT_TRUE(SupplementaryOrders(c).make({{1, 2}}, QStringLiteral("other"), QDate(2024, 3, 5), &totals));
            }, timing);
            again->Command1_Click(1);
            EXPECT_TRUE(other.ran());
        }
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("补定单操作失败，取消该操作。"));
        EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk WHERE cgff = '补定'")).toInt(), int(timings.size()));
}

TEST_P(ReceivingTest, PickListsOfferOpenOrShortLinesByContainment)
{
    addLine(1, kSupplier, QStringLiteral("a"), QStringLiteral("1"), 5, QStringLiteral("2024-01-01"));
    addLine(2, QStringLiteral("Brien100%"), QStringLiteral("b"), QStringLiteral("1"), 5, QStringLiteral("2024-01-01"));
    addLine(3, QStringLiteral("closed brien"), QStringLiteral("c"), QStringLiteral("1"), 5, QStringLiteral("2024-01-01"), 1);
    addLine(4, QStringLiteral("full brien"), QStringLiteral("d"), QStringLiteral("1"), 5, QStringLiteral("2024-01-01"));
    receive(3, 2, QStringLiteral("P-7"));
    receive(4, 5, QStringLiteral("P-8"));
    Connection c = connect();
    const auto values = [&](const BoundSql &s) {
        QSqlQuery q;
        EXPECT_TRUE(c.exec(s.text, s.values, &q)) << c.errorText().toStdString();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    Receiving receiving(c);
    SupplementaryOrders orders(c);
    EXPECT_EQ(values(receiving.supplierPickList(QStringLiteral("BRIEN"))), (QStringList{"Brien100%", kSupplier}));
    EXPECT_EQ(values(receiving.supplierPickList(QStringLiteral("n100%"))), QStringList{"Brien100%"});
    EXPECT_EQ(values(receiving.supplierPickList(QStringLiteral("_"))), QStringList());
    EXPECT_EQ(values(orders.supplierPickList(QString())), QStringList{"closed brien"});
    EXPECT_EQ(values(orders.batchPickList(QStringLiteral("p"))), QStringList{"P-7"});
}

TEST_P(ReceivingTest, ShortLineIsOrderedAgain)
{
    addLine(1, QStringLiteral("来源'一"), QStringLiteral("短书"), QStringLiteral("12.10"), 5, QStringLiteral("2024-01-01"), 1);
    addLine(2, QStringLiteral("来源'一"), QStringLiteral("全书"), QStringLiteral("3.00"), 2, QStringLiteral("2024-01-01"), 1);
    addLine(3, QStringLiteral("来源'一"), QStringLiteral("别批"), QStringLiteral("3.00"), 4, QStringLiteral("2024-01-01"), 1);
    receive(1, 3, QStringLiteral("B1"));
    receive(2, 2, QStringLiteral("B1"));
    receive(3, 1, QStringLiteral("B2"));
    exec(QStringLiteral("UPDATE global SET code = '7' WHERE type = 'cgkid'"));

    YanShouBDDfrm *chooser = YanShouBDDfrm::instance();
    chooser->Text1(0)->setText(QStringLiteral("B1"));
    chooser->Text1(1)->setText(QStringLiteral("来源'一"));
    chooser->Command1_Click(0);
    YanShouBDD *f = YanShouBDD::openForm();
    ASSERT_TRUE(f);
    TickGrid *g = f->grid();
    EXPECT_EQ(columnOf(g, YanShouBDD::Key), QStringList{"1"});
    EXPECT_EQ(columnOf(g, YanShouBDD::Missing), QStringList{"2"});
    EXPECT_EQ(columnOf(g, YanShouBDD::Reorder), QStringList{"0"});
    EXPECT_EQ(columnOf(g, YanShouBDD::Price), QStringList{"12.10"});
    g->setCurrentCell(0, 0);
    f->Command1_Click(0);
    EXPECT_EQ(columnOf(g, YanShouBDD::Reorder), QStringList{"2"});

    fakeUi().answers.push_back(MsgResult::Yes);
    f->Command1_Click(1);
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("是否确定补定所选书目？（Y/N）"));
    EXPECT_EQ(fakeUi().messages[1].text,
              QStringLiteral("补定书目成功。             \r\n补定种类：1；补定册数：2。"));
    EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("补定提示"));

    EXPECT_EQ(column(QStringLiteral("bookcount"), 1).toInt(), 3);
    EXPECT_EQ(column(QStringLiteral("status"), 1).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("status"), 7).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("cgff"), 7).toString(), QStringLiteral("补定"));
    EXPECT_EQ(column(QStringLiteral("bookcount"), 7).toInt(), 2);
    EXPECT_EQ(dateOf(QStringLiteral("yddate"), 7), QStringLiteral("2024-03-05"));
    EXPECT_EQ(column(QStringLiteral("cgname"), 7).toString(), QStringLiteral("li"));
    for (const char *col : {"batch", "yscount", "ysprice", "ysdate", "ysname", "ysjine", "fpcode", "sjcode"})
        EXPECT_TRUE(column(QString::fromLatin1(col), 7).isNull()) << col;
    const QString same = QStringLiteral("SELECT COUNT(*) FROM cgk n, cgk o WHERE n.cgkid = 7 AND o.cgkid = 1"
                                        " AND n.%1 = o.%1");
    for (const char *col : {"bookname", "author", "zdcode", "isbn", "pubplace", "publisher", "pubdate", "edition",
                            "pages", "lagclass", "classcode", "measure", "docclass", "price", "bookfrom"})
        EXPECT_EQ(scalar(same.arg(QString::fromLatin1(col))).toInt(), 1) << col;
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'cgkid'")).toString(), QStringLiteral("8"));

    // The last row made: the window goes and the chooser comes forward.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(YanShouBDD::openForm());
    EXPECT_TRUE(chooser->isVisible());
}

TEST_P(ReceivingTest, ChooserRefusesNoConditionAndNoShortfall)
{
    addLine(1, QStringLiteral("甲"), QStringLiteral("全"), QStringLiteral("1"), 2, QStringLiteral("2024-01-01"), 1);
    addLine(2, QStringLiteral("甲"), QStringLiteral("开"), QStringLiteral("1"), 2, QStringLiteral("2024-01-01"));
    receive(1, 2, QStringLiteral("B1"));
    YanShouBDDfrm *chooser = YanShouBDDfrm::instance();
    struct Case {
        const char *batch, *supplier, *message;
    };
    const Case cases[] = {
        {"", "", "无效补定条件，取消该操作。"},
        {"B1", "", "没有符合该条件的书目欠到，不需要补定单。"},
        {"", "甲", "没有符合该条件的书目欠到，不需要补定单。"},
    };
    for (const Case &c : cases) {
        fakeUi().reset();
        chooser->Text1(0)->setText(QString::fromUtf8(c.batch));
        chooser->Text1(1)->setText(QString::fromUtf8(c.supplier));
        chooser->Command1_Click(0);
        EXPECT_EQ(fakeUi().texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(fakeUi().messages.front().icon, MsgIcon::Critical);
    }
    EXPECT_FALSE(YanShouBDD::openForm());
}

TEST_P(ReceivingTest, FailedSupplementaryRunChangesNothing)
{
    addLine(1, QStringLiteral("甲"), QStringLiteral("坏"), QStringLiteral("1"), 5, QStringLiteral("2024-01-01"), 1);
    addLine(2, QStringLiteral("甲"), QStringLiteral("好"), QStringLiteral("1"), 5, QStringLiteral("2024-01-01"), 1);
    receive(1, 3, QStringLiteral("B1"));
    receive(2, 3, QStringLiteral("B1"));
    exec(QStringLiteral("UPDATE global SET code = '7' WHERE type = 'cgkid'"));
    blockInsertOf(QStringLiteral("坏"));
    YanShouBDDfrm *chooser = YanShouBDDfrm::instance();
    chooser->Text1(0)->setText(QStringLiteral("B1"));
    chooser->Command1_Click(0);
    YanShouBDD *f = YanShouBDD::openForm();
    ASSERT_TRUE(f);
    tickAll(f->grid());

    // Bottom up: the second line goes first, the first line's insert fails.
    fakeUi().answers.push_back(MsgResult::Yes);
    f->Command1_Click(1);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("补定单操作失败，取消该操作。"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk WHERE bookcount = 5")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'cgkid'")).toString(), QStringLiteral("7"));
    EXPECT_EQ(columnOf(f->grid(), YanShouBDD::Key), (QStringList{"1", "2"}));
    EXPECT_EQ(f->grid()->tickedRows().size(), 2);

    // A line no longer short (handled on another desk) makes no second line.
    exec(QStringLiteral("UPDATE cgk SET bookcount = yscount WHERE cgkid = 2"));
    Connection c = connect();
    SupplementaryOrders orders(c);
    SupplementaryOrders::Totals totals;
    EXPECT_FALSE(orders.make({{2, 2}}, QStringLiteral("li"), QDate(2024, 3, 5), &totals));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'cgkid'")).toString(), QStringLiteral("7"));
}

KORVEL_DB_TESTS(ReceivingTest);

// The tick grid and its editor, without a database.

TEST(TickCellValue, KeepsTheNumberTheTextBeginsWith)
{
    struct Case {
        const char *text;
        bool decimals;
        const char *value;
    };
    const Case cases[] = {
        {"12.50", true, "12.5"}, {"12.00", true, "12"},  {"", true, "0"},      {".", true, "0"},
        {"1.2.3", true, "1.2"},  {"007", false, "7"},    {"2.5", false, "2"},  {"1.239", true, "1.23"},
        {"0.05", true, "0.05"},  {" 3 ", false, "3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tickCellValue(QString::fromUtf8(c.text), c.decimals), QString::fromUtf8(c.value)) << c.text;
}

class TickGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_form = YanShoufrm::instance();
        m_form->loadData({{1, QStringLiteral("2024/01/01"), 3, QStringLiteral("a"), {}, {}, Money::fromFen(1210)},
                          {2, QStringLiteral("2024/01/02"), 4, QStringLiteral("b"), {}, {}, Money::fromFen(10)},
                          {3, QStringLiteral("2024/01/03"), 5, QStringLiteral("c"), {}, {}, Money::fromFen(10)}});
        m_form->show();
        g = m_form->grid();
    }
    void TearDown() override { closeReceivingWindows(); }
    // Types into the editor opened on (row, column) and leaves it.
    void edit(int row, int column, const QString &keys)
    {
        g->setCurrentCell(row, column);
        g->openEditor();
        ASSERT_TRUE(g->editor()->isVisible());
        QTest::keyClicks(g->editor(), keys);
        g->closeEditor();
    }
    YanShoufrm *m_form = nullptr;
    TickGrid *g = nullptr;
};

TEST_F(TickGridTest, EditorWritesNumbersAndUnticksOnACountOfZero)
{
    // Only a ticked line's count and price open the editor.
    g->setCurrentCell(0, YanShoufrm::Received);
    g->openEditor();
    EXPECT_FALSE(g->editor()->isVisible());
    g->selectRows();
    g->setCurrentCell(0, YanShoufrm::Title);
    g->openEditor();
    EXPECT_FALSE(g->editor()->isVisible());

    edit(0, YanShoufrm::Price, QStringLiteral("12.50"));
    EXPECT_EQ(g->cellText(0, YanShoufrm::Price), QStringLiteral("12.5"));
    edit(0, YanShoufrm::Price, QStringLiteral("1.239x"));
    EXPECT_EQ(g->cellText(0, YanShoufrm::Price), QStringLiteral("1.23"));
    edit(0, YanShoufrm::Price, QStringLiteral("0"));
    EXPECT_EQ(g->cellText(0, YanShoufrm::Price), QStringLiteral("0"));
    EXPECT_TRUE(g->isTicked(0));

    g->setCurrentCell(0, YanShoufrm::Received);
    g->openEditor();
    QTest::keyClicks(g->editor(), QStringLiteral("2."));
    EXPECT_EQ(g->editor()->text(), QStringLiteral("2"));
    g->closeEditor();
    EXPECT_EQ(g->cellText(0, YanShoufrm::Received), QStringLiteral("2"));

    // Opened and left unchanged: the cell stays.
    g->setCurrentCell(0, YanShoufrm::Received);
    g->openEditor();
    g->closeEditor();
    EXPECT_EQ(g->cellText(0, YanShoufrm::Received), QStringLiteral("2"));

    // Emptied: 0, and the line is no longer ticked.
    g->setCurrentCell(0, YanShoufrm::Received);
    g->openEditor();
    QTest::keyClick(g->editor(), Qt::Key_Backspace);
    g->closeEditor();
    EXPECT_EQ(g->cellText(0, YanShoufrm::Received), QStringLiteral("0"));
    EXPECT_EQ(g->cellText(0, YanShoufrm::Mark), notTicked());
}

TEST_F(TickGridTest, ChoosingARangeKeepsTheCountsOfTickedLines)
{
    g->setCurrentCell(1, 0);
    g->selectRows();
    edit(1, YanShoufrm::Received, QStringLiteral("1"));
    g->setCurrentCell(0, 0);
    g->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 8), true);
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(columnOf(g, YanShoufrm::Mark), (QStringList{ticked(), ticked(), ticked()}));
    EXPECT_EQ(columnOf(g, YanShoufrm::Received), (QStringList{"3", "1", "5"}));

    // 验收 sums whole copies and money in fen.
    fakeUi().dialogHandlers[QStringLiteral("YanShouAddfrm")] = [](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("采购验收--种类:3;采购册数:12;验收册数:9"));
        EXPECT_EQ(static_cast<YanShouAddfrm *>(d)->Text1(2)->text(), QStringLiteral("36.90"));
        return int(QDialog::Rejected);
    };
    m_form->Command1_Click(1);
    EXPECT_EQ(fakeUi().dialogsShown.size(), 1u);

    // The popup's 取消选择 (Delete does the same).
    fakeUi().menuAnswers.push_back(5);
    m_form->popup(QPoint());
    EXPECT_EQ(fakeUi().menus.back(), (QStringList{"选择", "-", "修改", "-", "取消选择", "-", "验收", "-", "关闭"}));
    EXPECT_EQ(columnOf(g, YanShoufrm::Mark), (QStringList{notTicked(), notTicked(), notTicked()}));
    EXPECT_EQ(columnOf(g, YanShoufrm::Received), (QStringList{"0", "0", "0"}));
    // Nothing ticked: 验收 shows nothing.
    m_form->Command1_Click(1);
    EXPECT_EQ(fakeUi().dialogsShown.size(), 1u);
}

TEST_F(TickGridTest, PopupItemsRunTheGridsAndTheWindowsCommands)
{
    fakeUi().dialogHandlers[QStringLiteral("YanShouAddfrm")] = [](QDialog *) { return int(QDialog::Rejected); };
    const size_t dialogs = fakeUi().dialogsShown.size();
    auto choose = [this](int item) {
        fakeUi().menuAnswers.push_back(item);
        m_form->popup(QPoint());
    };
    g->setCurrentCell(1, YanShoufrm::Received);
    choose(1); // 选择
    EXPECT_EQ(columnOf(g, YanShoufrm::Mark), (QStringList{notTicked(), ticked(), notTicked()}));
    choose(3); // 修改
    EXPECT_TRUE(g->editor()->isVisible());
    g->closeEditor();
    choose(7); // 验收: the window's own action
    EXPECT_EQ(fakeUi().dialogsShown.size(), dialogs + 1);
    QPointer<YanShoufrm> form = m_form;
    choose(9); // 关闭
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!form || !form->isVisible());
}
