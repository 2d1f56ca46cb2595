// Two desks at one moment: each desk action of circulation against the
// other desk's action that conflicts with it. The desk that comes second
// must show exactly what it shows a moment later (the other desk's action
// committed before its own began), never the database's words.
#include "circulation/desk/circulation.h"
#include "circulation/desk/ui/circforms.h"
#include "circulation/desk/ui/tsjhfrm.h"
#include "circulation/fines/finedesk.h"
#include "circulation/fines/ui/fkmangerfrm.h"
#include "circulation/deskfixture.h"
#include "circulation/lendingdata.h"
#include "circulation/losses/ui/addbookoutfrm.h"
#include "circulation/losses/writeoffs.h"
#include "circulation/reservations/reservations.h"
#include "circulation/reservations/ui/frmtushuyuyue.h"
#include "circulation/reservations/ui/reservationforms.h"
#include "circulation/readers/ui/dzglfrm.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "support/fakeui.h"
#include "support/twodesks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::fakeUi;
using korvel::test::lendDay;
using korvel::test::OtherDeskAt;
using korvel::test::ShownMessage;

namespace {

const QDate kToday = lendDay();

// What the librarian saw: the message boxes and the desk's message line.
struct Seen {
    std::vector<ShownMessage> messages;
    QString line;
};

std::string describe(const Seen &s)
{
    QStringList out;
    for (const ShownMessage &m : s.messages)
        out << QStringLiteral("[%1|%2|%3|%4]").arg(m.text, m.title).arg(int(m.icon)).arg(int(m.buttons));
    out << QStringLiteral("line: ") + s.line;
    return out.join(QLatin1Char('\n')).toStdString();
}

bool same(const Seen &a, const Seen &b)
{
    if (a.line != b.line || a.messages.size() != b.messages.size())
        return false;
    for (size_t i = 0; i < a.messages.size(); ++i) {
        const ShownMessage &x = a.messages[i], &y = b.messages[i];
        if (x.text != y.text || x.title != y.title || x.icon != y.icon || x.buttons != y.buttons)
            return false;
    }
    return true;
}

// The other desk's actions, each on its own connection, as the rule classes
// its forms run do them.
void lends(Connection &c, const QString &reader, const QString &barcode)
{
    Circulation circ(c);
    const BorrowPlan plan = circ.checkBorrow(barcode, reader, kToday);
    ASSERT_EQ(plan.code, LoanCode::Written) << plan.notice.text.toStdString();
    ASSERT_EQ(circ.lend(plan, barcode, reader, kToday, QStringLiteral("other")), LoanCode::Written)
        << circ.errorText().toStdString();
}

void returns(Connection &c, const QString &barcode)
{
    Circulation circ(c);
    CurrentLoan loan;
    ASSERT_EQ(circ.findLoan(barcode, &loan), Circulation::Lookup::Found);
    ASSERT_TRUE(circ.returnLoan(loan, barcode, kToday, QStringLiteral("other"))) << circ.errorText().toStdString();
}

void renews(Connection &c, const QString &barcode)
{
    Circulation circ(c);
    const RenewalCheck r = circ.checkRenewal(barcode);
    ASSERT_GE(r.count, 1);
    CurrentLoan loan;
    ASSERT_EQ(circ.findLoan(barcode, &loan), Circulation::Lookup::Found);
    ASSERT_TRUE(circ.returnLoan(loan, barcode, kToday, QStringLiteral("other")));
    const BorrowPlan plan = circ.checkBorrow(barcode, loan.readerCode, kToday, Circulation::Kind::Renewal);
    ASSERT_EQ(circ.lend(plan, barcode, loan.readerCode, kToday, QStringLiteral("other"), r.count), LoanCode::Written);
}

void finesOverdue(Connection &c, const QString &barcode)
{
    FineDesk desk(c);
    FineEntry e;
    ASSERT_EQ(desk.loanByBarcode(barcode, &e.loan), FineDesk::Lookup::Found);
    e.ticked[0] = true;
    e.due[0] = e.charged[0] = QStringLiteral("1.00");
    ASSERT_TRUE(desk.saveFine(e, kToday, QStringLiteral("other"), std::nullopt)) << desk.errorText().toStdString();
}

void writesOff(Connection &c, const QString &barcode)
{
    WriteOff w;
    w.barcode = barcode;
    w.bookname = QStringLiteral("红楼梦");
    w.cause = copystate::kWrittenOff;
    w.outdate = kToday;
    ASSERT_EQ(WriteOffs(c).add(w), WriteOffs::Saved::Done) << WriteOffs(c).errorText().toStdString();
}

void reserves(Connection &c, const QString &reader, qint64 title)
{
    ASSERT_EQ(Reservations(c).placeReservation(reader, title, kToday), PlaceOutcome::Placed);
}

// The desk's scans: a borrow, a return, a renewal.
QString scan(TsjhFrm &f, int tab, const char *box, const QString &barcode)
{
    f.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    QLineEdit *b = f.findChild<QLineEdit *>(QString::fromLatin1(box));
    b->setText(barcode);
    QTest::keyClick(b, Qt::Key_Return);
    return f.message();
}

} // namespace

// The server's date is fixed: the desks read no clock while they race.
class DeskRaceTest : public korvel::test::LoanDeskFixture {
protected:
    // One desk action raced by the other desk's conflicting action.
    struct Race {
        const char *what;
        std::function<void()> setup;
        // This desk: opens its window as far as the librarian gets before
        // the other desk acts, and returns the action itself (which answers
        // the desk's message line).
        std::function<std::function<QString()>()> desk;
        std::function<void(Connection &)> other;
        // This desk's statement at which the other desk acts: the start of
        // its write.
        QString at = QStringLiteral("BEGIN");
        // The action asks a question before its write that the other desk's
        // action, done first, makes it leave out: the race shows it first.
        bool asksFirst = false;
        // Also raced with both transactions open at once (PostgreSQL): the
        // other desk's action is one transaction.
        bool together = true;
    };

    // The action after the other desk's, and the action with the other
    // desk's in the midst of it: the words the librarian sees.
    Seen slowOrder(const Race &r)
    {
        reseed();
        r.setup();
        const std::function<QString()> act = r.desk();
        {
            Connection c = connect();
            r.other(c);
        }
        fakeUi().reset();
        fakeUi().answers.assign(4, MsgResult::Yes);
        Seen s;
        s.line = act();
        s.messages = fakeUi().messages;
        return s;
    }
    Seen raced(const Race &r, OtherDeskAt::Timing timing)
    {
        reseed();
        r.setup();
        const std::function<QString()> act = r.desk();
        fakeUi().reset();
        fakeUi().answers.assign(4, MsgResult::Yes);
        Seen s;
        {
            OtherDeskAt other(setting(), r.at, r.other, timing);
            s.line = act();
            EXPECT_TRUE(other.ran()) << r.what;
        }
        s.messages = fakeUi().messages;
        if (r.asksFirst && !s.messages.empty())
            s.messages.erase(s.messages.begin());
        return s;
    }

    // Runs each race apart (the other desk commits between this desk's
    // checks and its write) and, on PostgreSQL, together (both transactions
    // open, this desk waiting for the other's locks); each shows what the
    // slow order shows, whose last words are `expected`.
    void expectSlowOrderWords(const Race &r, const QString &expected)
    {
        SCOPED_TRACE(r.what);
        const Seen slow = slowOrder(r);
        ASSERT_FALSE(slow.messages.empty()) << describe(slow);
        EXPECT_EQ(slow.messages.back().text, expected) << describe(slow);
        const Seen apart = raced(r, OtherDeskAt::Timing::Apart);
        EXPECT_TRUE(same(apart, slow)) << "apart:\n" << describe(apart) << "\nslow:\n" << describe(slow);
        if (backend() == Backend::PostgreSQL && r.together) {
            const Seen together = raced(r, OtherDeskAt::Timing::Together);
            EXPECT_TRUE(same(together, slow)) << "together:\n" << describe(together) << "\nslow:\n" << describe(slow);
        }
    }

    std::function<std::function<QString()>()> borrowAtDesk(const QString &reader, const QString &barcode)
    {
        return [reader, barcode] {
            auto f = std::make_shared<TsjhFrm>();
            return std::function<QString()>([f, reader, barcode] {
                f->findChild<QLineEdit *>(QStringLiteral("TxtReaderCode"))->setText(reader);
                return scan(*f, 0, "TxtBarCode", barcode);
            });
        };
    }
    std::function<std::function<QString()>()> returnAtDesk(const QString &barcode, bool renew = false)
    {
        return [barcode, renew] {
            auto f = std::make_shared<TsjhFrm>();
            return std::function<QString()>([f, barcode, renew] {
                f->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
                f->findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(renew);
                return scan(*f, 1, "TxtRetBook", barcode);
            });
        };
    }
};

TEST_P(DeskRaceTest, ALoanMetByAnotherDesksActionShowsTheWordsOfAMomentLater)
{
    auto none = [] {};
    const auto b1 = QStringLiteral("B1");
    const struct {
        Race race;
        QString words;
    } cases[] = {
        {{"the copy lent at the other desk", none, borrowAtDesk(QStringLiteral("R1"), b1),
          [&](Connection &c) { lends(c, QStringLiteral("R2"), b1); }},
         QStringLiteral("此书当前已借出")},
        {{"the copy written off at the other desk", none, borrowAtDesk(QStringLiteral("R1"), b1),
          [&](Connection &c) { writesOff(c, b1); }},
         QStringLiteral("书库没有此书的记录")},
        {{"the reader's last loan made at the other desk",
          [this] { exec(QStringLiteral("UPDATE dzk SET orderbook = 4 WHERE readercode = 'R1'")); },
          borrowAtDesk(QStringLiteral("R1"), b1), [](Connection &c) { lends(c, QStringLiteral("R1"), QStringLiteral("B2")); }},
         Circulation::quotaNotice().text},
        {{"the card reported lost at the other desk", none, borrowAtDesk(QStringLiteral("R1"), b1),
          [](Connection &c) { ASSERT_TRUE(c.exec(QStringLiteral("UPDATE dzk SET readstatus = '挂失' WHERE readercode = 'R1'"))); }},
         QStringLiteral("该读者证在挂失中。。。")},
        // R2's hold on B1 overridden here, and R2 lends it at the other desk.
        {{"the held copy lent to its holder at the other desk",
          [this] { reserved(QStringLiteral("R2"), 1, QDate(2024, 3, 1), QStringLiteral("B1"), kToday.addDays(3)); },
          borrowAtDesk(QStringLiteral("R1"), b1), [&](Connection &c) { lends(c, QStringLiteral("R2"), b1); },
          QStringLiteral("BEGIN"), true},
         QStringLiteral("此书当前已借出")},
    };
    for (const auto &c : cases)
        expectSlowOrderWords(c.race, c.words);
}

TEST_P(DeskRaceTest, AReturnOrRenewalMetByAnotherDesksActionShowsTheWordsOfAMomentLater)
{
    const auto b1 = QStringLiteral("B1");
    auto onLoan = [this] { lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(10)); };
    const struct {
        Race race;
        QString words;
    } cases[] = {
        {{"returned at the other desk", onLoan, returnAtDesk(b1), [&](Connection &c) { returns(c, b1); }},
         QStringLiteral("查找不到此书的借书记录")},
        {{"settled with a fine at the other desk", onLoan, returnAtDesk(b1), [&](Connection &c) { finesOverdue(c, b1); }},
         QStringLiteral("查找不到此书的借书记录")},
        {{"renewal: returned at the other desk", onLoan, returnAtDesk(b1, true), [&](Connection &c) { returns(c, b1); }},
         QStringLiteral("此书刊没有借阅，或该读者类型不符。")},
        {{"renewal: renewed to its last at the other desk",
          [this] { lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(10), 1); }, returnAtDesk(b1, true),
          [&](Connection &c) { renews(c, b1); }, QStringLiteral("BEGIN"), false, /*together*/ false},
         QStringLiteral("此书刊已经续借2次，不能再续借。")},
    };
    for (const auto &c : cases)
        expectSlowOrderWords(c.race, c.words);
}

// The fine form open for R1's overdue loan while another desk ends that
// loan: its save shows what a press a moment later shows.
TEST_P(DeskRaceTest, AFineSaveMetByAnotherDesksReturnShowsTheWordsOfAMomentLater)
{
    const auto b1 = QStringLiteral("B1");
    auto fineForm = [b1] {
        auto form = std::make_shared<FKmangerFrm>(nullptr, QStringLiteral("E"));
        form->openForReturn(b1);
        return std::function<QString()>([form] {
            form->findChild<QPushButton *>(QStringLiteral("Command1_1"))->click();
            return form->saved() ? QStringLiteral("saved") : QString();
        });
    };
    auto overdue = [this] { lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12)); };
    const struct {
        Race race;
        QString words;
    } cases[] = {
        {{"returned at the other desk", overdue, fineForm, [&](Connection &c) { returns(c, b1); }},
         QStringLiteral("无效条形码，取消该操作。")},
        {{"settled with a fine at the other desk", overdue, fineForm, [&](Connection &c) { finesOverdue(c, b1); }},
         QStringLiteral("无效条形码，取消该操作。")},
    };
    for (const auto &c : cases)
        expectSlowOrderWords(c.race, c.words);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM fkk")), 1);
}

// A reservation placed while another desk changes what its checks saw.
TEST_P(DeskRaceTest, AReservationMetByAnotherDesksActionShowsTheWordsOfAMomentLater)
{
    // Every copy of 红楼梦 lent, R1 may reserve two titles.
    auto setup = [this] {
        lent(QStringLiteral("R3"), QStringLiteral("B1"), kToday.addDays(10));
        lent(QStringLiteral("R3"), QStringLiteral("B2"), kToday.addDays(10));
        exec(QStringLiteral("UPDATE dzk SET ordercount = 2 WHERE readercode = 'R1'"));
    };
    auto reserveForm = [] {
        auto form = std::make_shared<FrmTushuYuYue>();
        form->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("红楼梦"));
        form->findChild<QPushButton *>(QStringLiteral("cmdQuery"))->click();
        form->findChild<QLineEdit *>(QStringLiteral("Text2_0"))->setText(QStringLiteral("R1"));
        return std::function<QString()>([form] {
            form->findChild<QPushButton *>(QStringLiteral("cmdYuYue_0"))->click();
            return QString();
        });
    };
    const struct {
        Race race;
        QString words;
    } cases[] = {
        {{"the same title reserved at the other desk", setup, reserveForm,
          [](Connection &c) { reserves(c, QStringLiteral("R1"), 1); }},
         Reservations::refusalText(PlaceOutcome::Duplicate)},
        {{"the reader's last reservation made at the other desk",
          [&, this] {
              setup();
              exec(QStringLiteral("UPDATE dzk SET ordercount = 1 WHERE readercode = 'R1'"));
          },
          reserveForm, [](Connection &c) { reserves(c, QStringLiteral("R1"), 2); }},
         Reservations::refusalText(PlaceOutcome::QuotaReached)},
        {{"the reader deleted at the other desk", setup, reserveForm,
          [](Connection &c) { ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM dzk WHERE readercode = 'R1'"))); }},
         Reservations::refusalText(PlaceOutcome::NoReader)},
    };
    for (const auto &c : cases) {
        expectSlowOrderWords(c.race, c.words);
        EXPECT_LE(number(QStringLiteral("SELECT COUNT(*) FROM yyk WHERE readercode = 'R1'")), 1) << c.race.what;
    }
}

// A write-off saved while another desk takes the copy.
TEST_P(DeskRaceTest, AWriteOffMetByAnotherDesksActionShowsTheWordsOfAMomentLater)
{
    const auto b1 = QStringLiteral("B1");
    auto entry = [b1] {
        auto dlg = std::make_shared<AddBookOutFrm>();
        dlg->SetDataMode(QStringLiteral("A"));
        dlg->InfoLoad(0);
        dlg->box(3)->setText(b1);
        dlg->Text1_LostFocus(3);
        return std::function<QString()>([dlg] {
            dlg->CmdSave_Click();
            return QString();
        });
    };
    auto none = [] {};
    const struct {
        Race race;
        QString words;
    } cases[] = {
        {{"written off at the other desk", none, entry, [&](Connection &c) { writesOff(c, b1); }},
         writeoffmsg::writtenOff(b1)},
        {{"lent at the other desk", none, entry, [&](Connection &c) { lends(c, QStringLiteral("R2"), b1); }},
         writeoffmsg::onLoan(b1)},
    };
    for (const auto &c : cases)
        expectSlowOrderWords(c.race, c.words);
}

// A reader deleted while another desk lends to the reader, and lapsed
// holds cleared while another desk clears them.
TEST_P(DeskRaceTest, AReaderOrHoldsMetByAnotherDesksActionShowWhatTheyShowAMomentLater)
{
    auto deleteAtList = [] {
        auto form = std::make_shared<DzglFrm>();
        form->loadData({}, QStringLiteral("readercode Asc"));
        form->grid()->setCurrentCell(0, 0);
        return std::function<QString()>([form] {
            form->findChild<QPushButton *>(QStringLiteral("CmdDzgl_2"))->click();
            return QString();
        });
    };
    auto clearAtDesk = [] {
        return std::function<QString()>([] {
            clearLapsedHolds(nullptr);
            return QString();
        });
    };
    auto lapsedHold = [this] {
        reserved(QStringLiteral("R1"), 1, QDate(2024, 2, 1), QStringLiteral("B1"), kToday.addDays(-2));
    };
    const struct {
        Race race;
        QString words;
    } cases[] = {
        {{"the reader lent a copy at the other desk", [] {}, deleteAtList,
          [](Connection &c) { lends(c, QStringLiteral("R1"), QStringLiteral("B2")); }, QStringLiteral("BEGIN"), true},
         QStringLiteral("此读者尚有借书未还，需先归还借书才能删除读者")},
        {{"the lapsed holds cleared at the other desk", lapsedHold, clearAtDesk,
          [](Connection &c) { ASSERT_TRUE(Reservations(c).clearLapsedHolds(kToday)); }},
         QStringLiteral("成功清除过期的预约信息！")},
    };
    for (const auto &c : cases)
        expectSlowOrderWords(c.race, c.words);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM yyk")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT yordercshu FROM dzk WHERE readercode = 'R1'")), 0);
}

// The hand-over of a returned copy, answered Yes while another desk lends
// that copy or a cataloguer deletes it: no hold on a lent or deleted copy,
// and the desk says why, as it does when the other desk came first. Apart,
// the other desk acts while the question is shown; together (PostgreSQL),
// its transaction is still open when this desk holds the copy.
TEST_P(DeskRaceTest, AHoldOnACopyLentOrDeletedMeanwhileIsNotPlaced)
{
    // As CatDesk deletes a copy: the copy locked, no loan and no hold of it
    // found, its row deleted.
    auto deletesB1 = [](Connection &c) {
        Transaction t(c);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT barcode FROM sck WHERE barcode = 'B1'") + c.dialect().rowLock()));
        ASSERT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM jhsk WHERE barcode = 'B1'")).toInt(), 0);
        ASSERT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM yyk WHERE barcode = 'B1'")).toInt(), 0);
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM sck WHERE barcode = 'B1'")));
        ASSERT_TRUE(t.commit());
    };
    WaitingReservation r;
    r.readerCode = QStringLiteral("R3");
    const struct {
        const char *what;
        std::function<void(Connection &)> other;
        QString words;
        QString copyAfter;
    } cases[] = {
        {"lent at the other desk", [](Connection &c) { lends(c, QStringLiteral("R2"), QStringLiteral("B1")); },
         r.copyTakenText(), QStringLiteral("借出/0")},
        {"deleted by a cataloguer", deletesB1, r.copyGoneText(), QStringLiteral("/")},
    };
    for (const auto &c : cases)
        for (const auto &race : korvel::test::racesOn(backend(), QString(), QString())) {
            SCOPED_TRACE(std::string(c.what) + (race.timing == OtherDeskAt::Timing::Apart ? " apart" : " together"));
            reseed();
            lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(10));
            reserved(QStringLiteral("R3"), 1, QDate(2024, 3, 1));
            TsjhFrm f;
            fakeUi().reset();
            fakeUi().answers = {MsgResult::Yes};
            {
                OtherDeskAt other(setting(), QString(), c.other, race.timing);
                fakeUi().whileShown = [&other](const ShownMessage &) { other.actNow(); };
                EXPECT_EQ(scan(f, 1, "TxtRetBook", QStringLiteral("B1")), QStringLiteral("还书成功"));
                fakeUi().whileShown = nullptr;
                EXPECT_TRUE(other.ran());
            }
            EXPECT_EQ(fakeUi().lastText(), c.words);
            EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R3'")).toString(), QString());
            EXPECT_EQ(scalar(QStringLiteral("SELECT orderstatus FROM yyk WHERE readercode = 'R3'")).toInt(), 0);
            EXPECT_EQ(copy(QStringLiteral("B1")), c.copyAfter);
        }
}

KORVEL_DB_TESTS(DeskRaceTest);
