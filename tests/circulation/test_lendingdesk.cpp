#include "circulation/desk/circulation.h"
#include "circulation/desk/ui/circforms.h"
#include "circulation/desk/ui/tsjhfrm.h"
#include "circulation/fines/finedesk.h"
#include "circulation/fines/ui/fkmangerfrm.h"
#include "circulation/deskfixture.h"
#include "circulation/lendingdata.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/sublib.h"
#include "support/connectionbox.h"
#include "support/fakeui.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>

using namespace korvel;
using korvel::test::fakeUi;
using korvel::test::lendDay;

namespace {

const QDate kToday = lendDay();
const QString kPrompt = QStringLiteral("操作提示");

template <typename T>
T *child(QWidget &w, const QString &name)
{
    T *c = w.findChild<T *>(name);
    EXPECT_TRUE(c) << name.toStdString();
    return c;
}

} // namespace

class LendingDeskTest : public korvel::test::LoanDeskFixture {
protected:
    // Types a barcode into a box of the desk and presses Enter.
    static void scan(TsjhFrm &f, const char *box, const QString &barcode)
    {
        QLineEdit *b = child<QLineEdit>(f, QString::fromLatin1(box));
        b->setText(barcode);
        QTest::keyClick(b, Qt::Key_Return);
    }
    static void borrowFor(TsjhFrm &f, const QString &reader, const QString &barcode)
    {
        child<QLineEdit>(f, QStringLiteral("TxtReaderCode"))->setText(reader);
        scan(f, "TxtBarCode", barcode);
    }
};

TEST_P(LendingDeskTest, BorrowShowsItsOutcomeAndRefusals)
{
    TsjhFrm f;
    borrowFor(f, QStringLiteral("R1"), QStringLiteral("B1"));
    EXPECT_EQ(f.message(), QStringLiteral("借书成功"));
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(child<QLineEdit>(f, QStringLiteral("TxtBarCode"))->text(), QString());
    EXPECT_EQ(child<QTableWidget>(f, QStringLiteral("Grid1"))->item(0, 1)->text(), QStringLiteral("B1"));
    EXPECT_EQ(child<QLabel>(f, QStringLiteral("Label5_6"))->text(), QStringLiteral("1"));

    // Quota used up: the message, then the return tab.
    exec(QStringLiteral("UPDATE dzk SET orderbook = 5 WHERE readercode = 'R1'"));
    borrowFor(f, QStringLiteral("R1"), QStringLiteral("B2"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("此读者借书额已满，不能再借新书！"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Warning);
    EXPECT_EQ(child<QTabWidget>(f, QStringLiteral("SSTab1"))->currentIndex(), 1);
    EXPECT_EQ(f.message(), QString());

    // An empty reader box does nothing and keeps the barcode.
    child<QTabWidget>(f, QStringLiteral("SSTab1"))->setCurrentIndex(0);
    borrowFor(f, QString(), QStringLiteral("B2"));
    EXPECT_EQ(child<QLineEdit>(f, QStringLiteral("TxtBarCode"))->text(), QStringLiteral("B2"));
    EXPECT_EQ(fakeUi().messages.size(), 1u);
}

// The loan desk on a library it cannot reach: the connection-failure box,
// and nothing is lent.
TEST_P(LendingDeskTest, AnUnreachableLibraryIsToldInTheConnectionFailureBox)
{
    TsjhFrm f;
    korvel::test::expectEachLossInTheConnectionFailureBox(*this, [&f] {
        borrowFor(f, QStringLiteral("R1"), QStringLiteral("B1"));
        EXPECT_NE(f.message(), QStringLiteral("借书成功"));
    });
}

// A desks' role given its table rights by hand before an upgrade added the
// loan counts (dznjtj): the loan is refused with words naming the login and
// whom to ask before the server's, and nothing is lent.
TEST_P(LendingDeskTest, ALoginWithoutARightIsToldWhomToAsk)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded library has no rights";
    QString desk;
    makeLoginRole({QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"),
                   QStringLiteral("REVOKE ALL ON dznjtj FROM %1")},
                  &desk);
    if (desk.isEmpty())
        return;
    QString error;
    ASSERT_TRUE(writeConnectionSetting(desk, &error)) << error.toStdString();
    TsjhFrm f;
    borrowFor(f, QStringLiteral("R1"), QStringLiteral("B1"));
    ASSERT_EQ(fakeUi().messages.size(), 1u) << fakeUi().lastText().toStdString();
    const QString shown = fakeUi().lastText();
    EXPECT_TRUE(shown.contains(QStringLiteral("\n权限不足：本登录用户【%1】").arg(ConnectionSpec::parse(desk).user)))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("数据库管理员"))) << shown.toStdString();
    EXPECT_NE(f.message(), QStringLiteral("借书成功"));
    EXPECT_EQ(loans(), 0);
}

TEST_P(LendingDeskTest, HoldQuestionDefaultsToNoAndNoWritesNothing)
{
    reserved(QStringLiteral("R2"), 1, QDate(2024, 3, 1), QStringLiteral("B1"), kToday);
    TsjhFrm f;
    borrowFor(f, QStringLiteral("R1"), QStringLiteral("B1"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    const korvel::test::ShownMessage &m = fakeUi().messages.back();
    EXPECT_EQ(m.text.split(QStringLiteral("\r\n")).size(), 5);
    EXPECT_EQ(m.defaultButton, MsgDefault::Second);
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(m.title, QString());
    EXPECT_EQ(f.message(), QStringLiteral("借书失败"));
    EXPECT_EQ(loans(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R2'")).toString(),
              QStringLiteral("B1"));

    fakeUi().answers.push_back(MsgResult::Yes);
    borrowFor(f, QStringLiteral("R1"), QStringLiteral("B1"));
    EXPECT_EQ(f.message(), QStringLiteral("借书成功"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R2'")).toString(), QString());
}

// A statement that fails at the desk shows the database's reason, never
// "no such reader" or "no such copy", and lends nothing.
TEST_P(LendingDeskTest, AFailedStatementIsShownWithItsReasonNotAsNoReader)
{
    TsjhFrm f;
    for (const char *table : {"dzk", "sck"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        fakeUi().reset();
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(name));
        borrowFor(f, QStringLiteral("R1"), QStringLiteral("B1"));
        exec(QStringLiteral("ALTER TABLE %1_gone RENAME TO %1").arg(name));
        ASSERT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")))
            << fakeUi().lastText().toStdString();
        EXPECT_TRUE(fakeUi().lastText().contains(name)) << fakeUi().lastText().toStdString();
        EXPECT_EQ(f.message(), QStringLiteral("借书失败"));
        EXPECT_EQ(loans(), 0);
    }
}

// After a server restart or a restore every pooled session of the desk has
// ended, though handed out unchecked: the borrow's checks and its loan run
// on fresh sessions and the reader is found.
TEST_P(LendingDeskTest, ABorrowAfterTheSessionsEndedGoesThrough)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no server";
    struct Restore { ~Restore() { pool::setTrustedIdleMs(5000); } } restore;
    pool::setTrustedIdleMs(60000);
    TsjhFrm f;
    borrowFor(f, QStringLiteral("R1"), QStringLiteral("B1"));
    ASSERT_EQ(f.message(), QStringLiteral("借书成功"));
    ASSERT_GE(pool::idleCount(), 2) << "the desk's sessions wait in the pool";
    // Ends every other session of the test database, as a restart would.
    auto endSessions = [this] {
        Connection killer;
        ASSERT_TRUE(killer.open(setting())) << killer.errorText().toStdString();
        // The sessions of a role: a restart ends those; the server's own
        // workers (an autovacuum worker, which has no role) are none of the
        // desk's.
        const QString others = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() "
                                              "AND pid <> pg_backend_pid() AND usesysid IS NOT NULL");
        ASSERT_GE(killer.scalar(QStringLiteral("SELECT COUNT(*) ") + others).toInt(), 1);
        ASSERT_TRUE(killer.exec(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others))
            << killer.errorText().toStdString();
        for (int i = 0; i < 250 && killer.scalar(QStringLiteral("SELECT COUNT(*) ") + others).toInt() > 0; ++i)
            QThread::msleep(20);
    };
    endSessions();
    fakeUi().reset();
    borrowFor(f, QStringLiteral("R1"), QStringLiteral("B2"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.message(), QStringLiteral("借书成功"));
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 2);

    child<QTabWidget>(f, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    endSessions();
    scan(f, "TxtRetBook", QStringLiteral("B1"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.message(), QStringLiteral("还书成功"));
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 1);
}

TEST_P(LendingDeskTest, ReturnHandsTheCopyToTheEarliestReservation)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(1));
    reserved(QStringLiteral("R4"), 1, QDate(2024, 3, 2));
    reserved(QStringLiteral("R3"), 1, QDate(2024, 3, 1));
    TsjhFrm f;
    child<QTabWidget>(f, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    fakeUi().answers.push_back(MsgResult::Yes);
    scan(f, "TxtRetBook", QStringLiteral("B1"));
    EXPECT_EQ(f.message(), QStringLiteral("还书成功"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().lastText(),
              QStringLiteral("读者证号为【R3】的读者最先预约了这本书。是否将这本书预约给这位读者？"));
    EXPECT_EQ(fakeUi().messages.back().title, kPrompt);
    EXPECT_EQ(child<QLineEdit>(f, QStringLiteral("TxtReaderCode"))->text(), QStringLiteral("R1"));
    EXPECT_EQ(child<QTableWidget>(f, QStringLiteral("Grid2"))->item(0, 1)->text(), QStringLiteral("B1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT operater FROM jhslsk")).toString(), QStringLiteral("op2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R3'")).toString(),
              QStringLiteral("B1"));
    EXPECT_EQ(dateOf(QStringLiteral("SELECT oldtime FROM yyk WHERE readercode = 'R3'")), kToday.addDays(7));

    // No current loan: the message, an empty label, the barcode stays.
    scan(f, "TxtRetBook", QStringLiteral("B1"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("查找不到此书的借书记录"));
    EXPECT_EQ(f.message(), QString());
    EXPECT_EQ(child<QLineEdit>(f, QStringLiteral("TxtRetBook"))->text(), QStringLiteral("B1"));
}

TEST_P(LendingDeskTest, OverdueReturnGoesThroughTheFineForm)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-1));
    TsjhFrm f;
    child<QTabWidget>(f, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    bool locked = false;
    QString amount;
    fakeUi().dialogHandlers[QStringLiteral("FKmangerFrm")] = [&](QDialog *d) {
        locked = !d->findChild<QLineEdit *>(QStringLiteral("Text1_0"))->isEnabled()
                 && !d->findChild<QLineEdit *>(QStringLiteral("Text1_3"))->isEnabled();
        amount = d->findChild<QLineEdit *>(QStringLiteral("Text1_5"))->text();
        return int(QDialog::Rejected);
    };
    scan(f, "TxtRetBook", QStringLiteral("B1"));
    EXPECT_TRUE(locked);
    EXPECT_EQ(amount, QStringLiteral("0.50"));
    EXPECT_EQ(f.message(), QStringLiteral("取消还书"));
    EXPECT_EQ(loans(), 1);

    fakeUi().dialogHandlers[QStringLiteral("FKmangerFrm")] = [](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click(); // closes in mode "E" too
        return d->result();
    };
    scan(f, "TxtRetBook", QStringLiteral("B1"));
    EXPECT_EQ(f.message(), QStringLiteral("还书成功"));
    EXPECT_EQ(loans(), 0);
    EXPECT_EQ(history(), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM fkk")), 1);
}

TEST_P(LendingDeskTest, RenewalReturnsAndLendsAgain)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(1));
    TsjhFrm f;
    child<QTabWidget>(f, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    QCheckBox *renew = child<QCheckBox>(f, QStringLiteral("Check1"));
    renew->setChecked(true);
    scan(f, "TxtRetBook", QStringLiteral("B1"));
    EXPECT_EQ(f.message(), QStringLiteral("续借成功"));
    EXPECT_FALSE(renew->isChecked());
    EXPECT_EQ(number(QStringLiteral("SELECT res FROM jhsk WHERE barcode = 'B1'")), 1);
    EXPECT_EQ(dateOf(QStringLiteral("SELECT yhdate FROM jhsk WHERE barcode = 'B1'")), kToday.addDays(15));
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 1);

    exec(QStringLiteral("UPDATE jhsk SET res = 2 WHERE barcode = 'B1'"));
    renew->setChecked(true);
    scan(f, "TxtRetBook", QStringLiteral("B1"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("此书刊已经续借2次，不能再续借。"));
    EXPECT_FALSE(renew->isChecked());
    EXPECT_EQ(history(), 1);
    EXPECT_EQ(child<QLineEdit>(f, QStringLiteral("TxtRetBook"))->text(), QStringLiteral("B1"));
}

TEST_P(LendingDeskTest, FineFormComputesChecksAndSaves)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12));
    FKmangerFrm form;
    auto box = [&form](int i) { return child<QLineEdit>(form, QStringLiteral("Text1_%1").arg(i)); };
    auto cause = [&form](int k) { return child<QCheckBox>(form, QStringLiteral("Check1_%1").arg(k)); };
    EXPECT_EQ(child<QTabWidget>(form, QStringLiteral("SSTab1"))->currentIndex(), 3);
    EXPECT_TRUE(box(0)->isEnabled());

    // Ticking a cause without a barcode unticks it again.
    cause(1)->setChecked(true);
    EXPECT_FALSE(cause(1)->isChecked());

    box(2)->setText(QStringLiteral(" B1 "));
    form.Text1_LostFocus(2);
    EXPECT_EQ(box(2)->text(), QStringLiteral("B1"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("R1"));
    EXPECT_EQ(box(3)->text(), QStringLiteral("红楼梦"));
    EXPECT_TRUE(cause(0)->isChecked());
    EXPECT_FALSE(cause(0)->isEnabled());
    EXPECT_EQ(box(4)->text(), QStringLiteral("6.00"));
    EXPECT_EQ(box(5)->text(), QStringLiteral("6.00"));
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lXinXi_0"))->text(), QStringLiteral("=(0.50*12)"));
    EXPECT_EQ(child<QTableWidget>(form, QStringLiteral("Grid1_0"))->item(0, 0)->text(), QStringLiteral("B1"));

    cause(1)->setChecked(true);
    EXPECT_EQ(box(8)->text(), QStringLiteral("17.50"));
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lXinXi_1"))->text(), QStringLiteral("=(35.00*0.5)"));
    cause(1)->setChecked(false);
    EXPECT_EQ(box(7)->text(), QString());
    cause(1)->setChecked(true);

    // Amount boxes take numbers only.
    box(8)->setText(QStringLiteral("abc"));
    form.Text1_LostFocus(8);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效数字格式，取消该操作。"));
    EXPECT_EQ(box(8)->text(), QString());
    // An emptied amount charged refuses the save.
    child<QPushButton>(form, QStringLiteral("Command1_1"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("数据保存出错，取消该操作。\r\n罚款金额无效：污损"));
    EXPECT_EQ(fakeUi().messages.back().title, kPrompt);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM fkk")), 0);
    EXPECT_EQ(form.publicIfsave(), QString());
    box(8)->setText(QStringLiteral("8"));
    form.Text1_LostFocus(8);
    EXPECT_EQ(box(8)->text(), QStringLiteral("8.00"));

    // Save and add another: the reader stays, the fines are listed.
    child<QPushButton>(form, QStringLiteral("Command1_0"))->click();
    EXPECT_EQ(form.publicIfsave(), QStringLiteral("yes"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("R1"));
    EXPECT_EQ(box(2)->text(), QString());
    EXPECT_FALSE(cause(0)->isChecked());
    const QTableWidget *fines = child<QTableWidget>(form, QStringLiteral("Grid1_1"));
    ASSERT_EQ(fines->rowCount(), 2);
    EXPECT_EQ(fines->item(1, 2)->text(), QStringLiteral("污损"));
    EXPECT_EQ(fines->item(1, 3)->text(), QStringLiteral("8.00"));
    EXPECT_EQ(loans(), 0);

    // Nothing ticked, or an unknown reader.
    box(2)->setText(QStringLiteral("B9"));
    form.Text1_LostFocus(2);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("此条形码不存在 或 不存在借阅信息。"));
    EXPECT_EQ(box(0)->text(), QString());
    box(0)->setText(QStringLiteral("R2"));
    form.Text1_LostFocus(0);
    EXPECT_EQ(box(1)->text(), QStringLiteral("读者R2"));
    child<QPushButton>(form, QStringLiteral("Command1_1"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效数据，数据输入不能为空。"));
}

// A lost-book registration locks the loss at its amount; in mode "E" the
// identity boxes are locked.
TEST_P(LendingDeskTest, FineFormTakesOverALossRegistration)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12));
    exec(QStringLiteral("INSERT INTO diushik VALUES ('R1', '读者R1', '', 'B1', '红楼梦', 12.50, ?)"),
         {date(QDate(2024, 3, 1))});
    FKmangerFrm form(nullptr, QStringLiteral("E"));
    form.openForReturn(QStringLiteral("B1"));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(child<QLineEdit>(form, QStringLiteral("Text1_%1").arg(i))->isEnabled()) << i;
    QCheckBox *loss = child<QCheckBox>(form, QStringLiteral("Check1_2"));
    EXPECT_TRUE(loss->isChecked());
    EXPECT_FALSE(loss->isEnabled());
    EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("Text1_10"))->text(), QStringLiteral("12.50"));
    EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("Text1_11"))->text(), QStringLiteral("12.50"));
    EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("Text1_4"))->text(), QStringLiteral("4.00")); // 8 days
    child<QPushButton>(form, QStringLiteral("Command1_1"))->click();
    EXPECT_TRUE(form.saved());
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("丢失/0"));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BookOut")), 1);
}

// Two copies of one title come back at two desks at once and both desks
// answer Yes for the same waiting reservation: the desk that comes second
// says the copy was not held and returns it as any other, at the desk and
// through the fine form alike.
TEST_P(LendingDeskTest, AHoldAnotherDeskPlacedFirstIsReportedNotPlaced)
{
    const QString notPlaced = QStringLiteral("这本书没有预约给读者证号为【R3】的读者：该预约已由另一册书满足或已取消。"
                                             "这本书按普通还书处理，请放回书架。");
    fakeUi().dialogHandlers[QStringLiteral("FKmangerFrm")] = [](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("Command1_1"))->click();
        return d->result();
    };
    for (const int daysLate : {0, 1}) {
        exec(QStringLiteral("DELETE FROM yyk"));
        reserved(QStringLiteral("R3"), 1, QDate(2024, 3, 1));
        lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-daysLate));
        fakeUi().answers.push_back(MsgResult::Yes);
        // While this desk asks, another desk holds its copy B2 for R3.
        fakeUi().whileShown = [this](const korvel::test::ShownMessage &m) {
            if (m.buttons != MsgButtons::YesNo)
                return;
            fakeUi().whileShown = nullptr;
            Connection c = connect();
            circulation::Circulation other(c);
            const std::optional<circulation::WaitingReservation> r = other.reservationToOffer(QStringLiteral("B2"));
            ASSERT_TRUE(r);
            EXPECT_EQ(other.placeHold(*r, QStringLiteral("B2"), kToday), circulation::HoldOutcome::Placed);
        };
        TsjhFrm f;
        child<QTabWidget>(f, QStringLiteral("SSTab1"))->setCurrentIndex(1);
        scan(f, "TxtRetBook", QStringLiteral("B1"));
        EXPECT_EQ(f.message(), QStringLiteral("还书成功")) << daysLate;
        EXPECT_EQ(fakeUi().lastText(), notPlaced) << daysLate;
        EXPECT_EQ(fakeUi().messages.back().title, kPrompt);
        EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R3'")).toString(),
                  QStringLiteral("B2"));
        EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("库本/1")) << daysLate;
        EXPECT_EQ(loans(), 0);
    }
}

// The fine form stays open for R1's overdue loan while another desk settles
// that loan and lends the copy to R2: its save changes nothing.
TEST_P(LendingDeskTest, AFineFormLeftOpenSettlesNoLoanMadeSince)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12));
    FKmangerFrm form(nullptr, QStringLiteral("E"));
    form.openForReturn(QStringLiteral("B1"));
    {
        Connection c = connect();
        circulation::FineDesk other(c);
        circulation::FineEntry e;
        ASSERT_EQ(other.loanByBarcode(QStringLiteral("B1"), &e.loan), circulation::FineDesk::Lookup::Found);
        e.ticked[0] = true;
        e.due[0] = e.charged[0] = QStringLiteral("6.00");
        ASSERT_TRUE(other.saveFine(e, kToday, QStringLiteral("op"), std::nullopt));
    }
    lent(QStringLiteral("R2"), QStringLiteral("B1"), kToday.addDays(30));

    child<QPushButton>(form, QStringLiteral("Command1_1"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("数据保存出错，取消该操作。\r\n借书记录已不存在"));
    EXPECT_FALSE(form.saved());
    EXPECT_EQ(scalar(QStringLiteral("SELECT readercode FROM jhsk WHERE barcode = 'B1'")).toString(), QStringLiteral("R2"));
    EXPECT_EQ(onLoan(QStringLiteral("R2")), 1);
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("借出/0"));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM fkk")), 1);
    EXPECT_EQ(history(), 1);
}

// Shown for an overdue return, the fine form's two grids give the title
// column the width their other columns leave.
TEST_P(LendingDeskTest, FineFormGridsGiveTheTitleTheRestOfTheirWidth)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-1));
    TsjhFrm f;
    child<QTabWidget>(f, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    int checked = 0;
    fakeUi().dialogHandlers[QStringLiteral("FKmangerFrm")] = [&checked](QDialog *d) {
        d->show();
        auto *tabs = d->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        for (int j = 0; j < 2; ++j) {
            tabs->setCurrentIndex(3 + j);
            QCoreApplication::processEvents();
            const QTableWidget *grid = d->findChild<QTableWidget *>(QStringLiteral("Grid1_%1").arg(j));
            const int used = grid->horizontalHeader()->length();
            EXPECT_GT(grid->columnWidth(1), 0) << j;
            // The columns end inside the grid, short of its edge by at most
            // the room kept for a scroll bar.
            EXPECT_LE(used, grid->width()) << j;
            EXPECT_GE(used, grid->width() - gridformat::px(360)) << j;
            ++checked;
        }
        d->hide();
        return int(QDialog::Rejected);
    };
    scan(f, "TxtRetBook", QStringLiteral("B1"));
    EXPECT_EQ(checked, 2);
}

KORVEL_DB_TESTS(LendingDeskTest);
