#include "circulation/desk/circulation.h"
#include "circulation/readers/readerentry.h"
#include "circulation/reservations/reservations.h"
#include "circulation/readers/ui/dzaddfrm.h"
#include "common/ui/errmessagefrm.h"
#include "readerfixture.h"
#include "support/fakeui.h"
#include "support/twodesks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <thread>
#include <memory>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::fakeUi;
using korvel::test::ReaderFixture;

namespace {

void key(QWidget *w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

class DzaddFrmTest : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('学生'), ('教师')"));
        exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('一班')"));
        exec(QStringLiteral("INSERT INTO jycs (readerclass, daycount, bookcount, fine, defile, lost, recount, reday, "
                            "orderday, ordercount, Acount, Bcount, ifcanre, wuzheng) "
                            "VALUES ('学生', 30, 5, 0.1, 2, 3, 1, 15, 7, 2, 0, 0, 1, 0)"));
    }
    void TearDown() override
    {
        form.reset();
        ReaderFixture::TearDown();
    }

    // The dialog as the reader list opens it, on the server date 2026-03-05.
    DzaddFrm *open(const QString &mode, const QString &code = QString())
    {
        form = std::make_unique<DzaddFrm>();
        form->setServerClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 30)); });
        form->SetDataMode(mode);
        form->InfoLoad(code);
        form->show();
        return form.get();
    }
    void pickType(const QString &type)
    {
        QComboBox *c = form->combo1(1);
        c->setCurrentIndex(c->findText(type));
        emit c->activated(c->currentIndex());
    }
    void fillNew(const QString &code, const QString &name)
    {
        form->text1(0)->setText(code);
        form->text1(1)->setText(name);
        pickType(QStringLiteral("学生"));
        form->combo1(2)->setEditText(QStringLiteral("一班"));
    }
    QString errorWindowText()
    {
        return shownError;
    }
    void catchErrorWindow()
    {
        fakeUi().dialogHandlers[QStringLiteral("errMessageFrm")] = [this](QDialog *d) {
            shownError = static_cast<ErrMessageFrm *>(d)->message();
            return int(QDialog::Rejected);
        };
    }

    std::unique_ptr<DzaddFrm> form;
    QString shownError;
};

TEST_P(DzaddFrmTest, AddsReadersOneAfterAnother)
{
    DzaddFrm *f = open(QStringLiteral("A"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("新增读者信息"));
    EXPECT_EQ(f->text1(4)->text(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(f->text1(5)->text(), QStringLiteral("2027-3-5"));
    EXPECT_EQ(f->combo1(3)->currentText(), QStringLiteral("有效"));
    EXPECT_TRUE(f->frame2()->isHidden());
    EXPECT_EQ(f->height(), DzaddFrm::shortHeight());
    QSignalSpy added(f, &DzaddFrm::readerAdded);

    fillNew(QStringLiteral("R001"), QStringLiteral("张三"));
    EXPECT_EQ(f->text1(2)->text(), QStringLiteral("5"));
    EXPECT_EQ(f->text1(7)->text(), QStringLiteral("学生"));
    EXPECT_EQ(f->text1(8)->text(), QStringLiteral("30"));
    EXPECT_EQ(f->text1(9)->text(), QStringLiteral("0.1"));
    EXPECT_TRUE(f->check1(0)->isChecked());
    EXPECT_FALSE(f->check1(1)->isChecked());
    f->CmdSave_Click();
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT readstatus FROM dzk WHERE readercode = 'R001'")).toString(),
              QStringLiteral("有效"));
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT paperdate FROM dzk"))), QDate(2026, 3, 5));
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT term FROM dzk"))), QDate(2027, 3, 5));
    EXPECT_EQ(scalar(QStringLiteral("SELECT name || readerclass || readunit FROM dzk")).toString(),
              QStringLiteral("张三学生一班"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookcount * 1000 + daycount * 10 + orderbook FROM dzk")).toInt(), 5300);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ifcanre FROM dzk")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT zhenghaolx FROM dzkx WHERE readercode = 'R001'")).toString(),
              QStringLiteral("身份证"));

    // Ready for the next reader: card and name empty, the rest kept.
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->text1(0)->text().isEmpty());
    EXPECT_TRUE(f->text1(1)->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), f->text1(0));
    EXPECT_EQ(f->combo1(2)->currentText(), QStringLiteral("一班"));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("R001"));

    f->text1(0)->setText(QStringLiteral("R002"));
    f->text1(1)->setText(QStringLiteral("李四"));
    f->CmdSave_Click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE bookcount = 5")).toInt(), 2);
    EXPECT_EQ(added.count(), 2);
}

TEST_P(DzaddFrmTest, RefusesTakenNumbersAndMissingRules)
{
    addReaderWithHistory(QStringLiteral("R001"));
    DzaddFrm *f = open(QStringLiteral("a"));
    fillNew(QStringLiteral("R001"), QStringLiteral("王五"));
    f->CmdSave_Click();
    EXPECT_EQ(fakeUi().texts(), QStringList{readermsg::duplicateOnCheck()});

    // Found by the save, which stores the number without the blanks.
    fakeUi().reset();
    f->text1(0)->setText(QStringLiteral(" R001"));
    f->CmdSave_Click();
    ASSERT_EQ(fakeUi().texts(), QStringList{QStringLiteral("该读者证号已经存在，请重新输入！")});
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk")).toInt(), 1);
    EXPECT_EQ(f->focusWidget(), f->text1(0));

    // The quota: zero, then not a number; the rules frame opens on it.
    struct Case {
        QString quota;
        QString message;
    };
    for (const Case &c : {Case{QStringLiteral("0"), QStringLiteral("有一些必须的参数没有设置，请检查并继续设置！")},
                          Case{QStringLiteral("5abc"), readermsg::badRule()},
                          Case{QStringLiteral("1,000"), readermsg::badRule()}}) {
        if (!f->frame2()->isHidden())
            f->cmdXianShi_Click();
        fakeUi().reset();
        f->text1(0)->setText(QStringLiteral("R009"));
        f->text1(2)->setText(c.quota);
        f->CmdSave_Click();
        EXPECT_EQ(fakeUi().texts(), QStringList{c.message}) << c.quota.toStdString();
        EXPECT_FALSE(f->frame2()->isHidden());
        EXPECT_EQ(f->height(), DzaddFrm::tallHeight());
        EXPECT_EQ(f->focusWidget(), f->text1(2));
    }
    // A fine typed with a group separator stops the check on its box.
    f->cmdXianShi_Click();
    fakeUi().reset();
    f->text1(2)->setText(QStringLiteral("5"));
    f->text1(9)->setText(QStringLiteral("1,000"));
    f->CmdSave_Click();
    EXPECT_EQ(fakeUi().texts(), QStringList{readermsg::badRule()});
    EXPECT_FALSE(f->frame2()->isHidden());
    EXPECT_EQ(f->focusWidget(), f->text1(9));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk")).toInt(), 1);
}

TEST_P(DzaddFrmTest, EmptyFormAsksForCardThenName)
{
    DzaddFrm *f = open(QStringLiteral("A"));
    f->text1(0)->clear();
    f->CmdSave_Click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请正确输入读者号")});
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Warning);
    fakeUi().reset();
    f->text1(0)->setText(QStringLiteral("R1"));
    f->CmdSave_Click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请输入读者姓名")});
    EXPECT_EQ(f->focusWidget(), f->text1(1));
    // The type copies no rules when typed; the check stops on the loan period.
    fakeUi().reset();
    f->text1(1)->setText(QStringLiteral("赵六"));
    f->combo1(1)->setEditText(QStringLiteral("学生"));
    f->combo1(2)->setEditText(QStringLiteral("一班"));
    f->CmdSave_Click();
    EXPECT_EQ(fakeUi().texts(), QStringList{readermsg::badRule()});
    EXPECT_EQ(f->focusWidget(), f->text1(8));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk")).toInt(), 0);
}

TEST_P(DzaddFrmTest, ChangedCardNumberMovesEverythingOrNothing)
{
    addReaderWithHistory(QStringLiteral("R001"));
    DzaddFrm *f = open(QStringLiteral("E"), QStringLiteral("R001"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("修改读者信息"));
    EXPECT_FALSE(f->text1(0)->isEnabled());
    EXPECT_FALSE(f->combo1(1)->isEnabled());
    EXPECT_EQ(f->text1(3)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->combo2()->currentText(), QStringLiteral("学生证"));
    auto *update = f->findChild<QPushButton *>(QStringLiteral("cmdUpdateZheng"));
    update->click();
    EXPECT_TRUE(f->text1(0)->isEnabled());
    EXPECT_FALSE(update->isEnabled());
    EXPECT_EQ(f->OldReaderCode(), QStringLiteral("R001"));
    f->text1(0)->setText(QStringLiteral("R002"));

    catchErrorWindow();
    forbidReader(QStringLiteral("jhslsk"), QStringLiteral("UPDATE"), QStringLiteral("R002"));
    f->CmdSave_Click();
    EXPECT_TRUE(errorWindowText().startsWith(QStringLiteral("读者修改失败！请检查后重新操作！详细资料如下：")))
        << errorWindowText().toStdString();
    EXPECT_TRUE(errorWindowText().contains(QStringLiteral("forbid"))); // the database's own words
    EXPECT_TRUE(f->isVisible());
    for (const QString &t : readerTables()) {
        EXPECT_EQ(count(t, QStringLiteral("R001")), 1) << t.toStdString();
        EXPECT_EQ(count(t, QStringLiteral("R002")), 0) << t.toStdString();
    }

    // Saving again repeats the change.
    allowReaders(QStringLiteral("jhslsk"));
    f->CmdSave_Click();
    EXPECT_EQ(f->result(), int(QDialog::Accepted));
    for (const QString &t : readerTables()) {
        EXPECT_EQ(count(t, QStringLiteral("R001")), 0) << t.toStdString();
        EXPECT_EQ(count(t, QStringLiteral("R002")), 1) << t.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT orderbook FROM dzk")).toInt(), 1);
}

TEST_P(DzaddFrmTest, EditWithoutExtensionAndAFailedSave)
{
    exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readunit, paperdate, term, readstatus, "
                        "bookcount, daycount, photo) VALUES ('R7', '钱七', '学生', '一班', '2020-01-01', '2021-01-01', "
                        "'有效', 3, 20, '/nonexistent/p.jpg')"));
    catchErrorWindow();
    DzaddFrm *f = open(QStringLiteral("E"), QStringLiteral("R7"));
    EXPECT_EQ(f->combo2()->currentText(), QStringLiteral("其它"));
    EXPECT_TRUE(f->text2(0)->text().isEmpty());
    EXPECT_EQ(f->photoPath(), QStringLiteral("/nonexistent/p.jpg"));
    EXPECT_TRUE(f->manPic()->pixmap().isNull());

    forbidReader(QStringLiteral("dzkx"), QStringLiteral("INSERT"), QStringLiteral("R7"));
    f->CmdSave_Click();
    EXPECT_TRUE(errorWindowText().startsWith(QStringLiteral("读者修改失败！请检查后重新操作！详细资料如下：")));
    EXPECT_TRUE(f->isVisible());
    // The expired card was switched by the check before saving.
    EXPECT_EQ(f->combo1(3)->currentText(), QStringLiteral("超期"));

    allowReaders(QStringLiteral("dzkx"));
    f->CmdSave_Click();
    EXPECT_EQ(f->result(), int(QDialog::Accepted));
    EXPECT_EQ(scalar(QStringLiteral("SELECT readstatus FROM dzk")).toString(), QStringLiteral("超期"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT photo FROM dzk")).toString(), QStringLiteral("/nonexistent/p.jpg"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT zhenghaolx FROM dzkx WHERE readercode = 'R7'")).toString(),
              QStringLiteral("其它"));

    // A card number that has no reader: nothing to save.
    open(QStringLiteral("E"), QStringLiteral("R404"));
    EXPECT_FALSE(form->findChild<QPushButton *>(QStringLiteral("CmdSave"))->isEnabled());
}

// A reader added under a card number another desk gives a reader at the
// same moment: after the dialog's check (apart), or with both inserts under
// way (together): the save's own refusal of a taken number, one reader.
TEST_P(DzaddFrmTest, ACardNumberTakenAtAnotherDeskMeanwhileIsRefusedOnce)
{
    using korvel::test::OtherDeskAt;
    for (const auto &[timing, at] :
         korvel::test::racesOn(backend(), QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO dzk"))) {
        SCOPED_TRACE(at.toStdString());
        exec(QStringLiteral("DELETE FROM dzkx"));
        exec(QStringLiteral("DELETE FROM dzk"));
        DzaddFrm *f = open(QStringLiteral("A"));
        fillNew(QStringLiteral("R009"), QStringLiteral("张三"));
        fakeUi().reset();
        catchErrorWindow();
        {
            OtherDeskAt other(setting(), at, [](Connection &c) {
                Transaction t(c);
                ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO dzk (readercode, name) VALUES ('R009', '李四')")));
                ASSERT_TRUE(t.commit());
            }, timing);
            f->CmdSave_Click();
            EXPECT_TRUE(other.ran());
        }
        EXPECT_TRUE(errorWindowText().isEmpty()) << errorWindowText().toStdString();
        EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("该读者证号已经存在，请重新输入！")});
        EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM dzk WHERE readercode = 'R009'")).toString(), QStringLiteral("李四"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzkx")).toInt(), 0);
    }
}

// Two desks save the same reader, who has no extension row yet: the other
// desk makes it between this desk's look for it and its insert. This desk's
// save goes through as it does a moment later, its values in that row.
TEST_P(DzaddFrmTest, AnEditMetByAnotherDesksEditOfTheSameReaderIsSaved)
{
    using korvel::test::OtherDeskAt;
    exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readunit, paperdate, term, readstatus, "
                        "bookcount, daycount) VALUES ('R7', '钱七', '学生', '一班', '2020-01-01', '2030-01-01', "
                        "'有效', 3, 20)"));
    DzaddFrm *f = open(QStringLiteral("E"), QStringLiteral("R7"));
    f->text2(0)->setText(QStringLiteral("S-7"));
    fakeUi().reset();
    catchErrorWindow();
    const QString at = QStringLiteral("INSERT INTO dzkx");
    for (const auto &race : korvel::test::racesOn(backend(), at, at)) {
        SCOPED_TRACE(race.timing == OtherDeskAt::Timing::Apart ? "apart" : "together");
        exec(QStringLiteral("DELETE FROM dzkx"));
        {
            OtherDeskAt other(setting(), at, [](Connection &c) {
                Transaction t(c);
                ASSERT_TRUE(c.exec(QStringLiteral("UPDATE dzk SET name = '别人' WHERE readercode = 'R7'")));
                ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO dzkx (readercode, zhenghao) VALUES ('R7', 'other')")));
                ASSERT_TRUE(t.commit());
            }, race.timing);
            f->CmdSave_Click();
            EXPECT_TRUE(other.ran());
        }
        EXPECT_EQ(errorWindowText(), QString());
        EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
        EXPECT_EQ(f->result(), int(QDialog::Accepted));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzkx")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT zhenghao FROM dzkx WHERE readercode = 'R7'")).toString(),
                  QStringLiteral("S-7"));
    }
}

namespace {

// Another desk's transaction that takes one of the reader's rows, then the
// reader's own row: a return of the reader's loan, a clearing of lapsed
// holds. It runs in a thread of its own and is held, once it has the first
// row, until this desk waits for that row (or is done); this desk is held
// before its statement on that row until the other desk has it (or waits
// for a row this desk holds). So both desks wait for each other, this desk first, unless
// this desk takes the rows in the other desk's order.
class CrossingDesk {
public:
    CrossingDesk(QString setting, QString startAt, QString tookRow, QString holdAt, QString waitAt,
                 std::function<void(Connection &)> act)
        : m_setting(std::move(setting)), m_startAt(std::move(startAt)), m_tookRow(std::move(tookRow)),
          m_holdAt(std::move(holdAt)), m_waitAt(std::move(waitAt)), m_act(std::move(act)),
          m_desk(std::this_thread::get_id())
    {
        active() = this;
        setStatementObserver(&CrossingDesk::observed);
    }
    ~CrossingDesk()
    {
        m_deskDone = true;
        if (m_other.joinable())
            m_other.join();
        setStatementObserver(nullptr);
        active() = nullptr;
    }
    bool started() const { return m_started; }

private:
    static CrossingDesk *&active()
    {
        static CrossingDesk *desk = nullptr;
        return desk;
    }
    // Waits (at most five seconds) until `done` holds or some session of the
    // test database waits for a lock.
    bool waitFor(const std::function<bool()> &done)
    {
        Connection watch;
        for (int i = 0; i < 250; ++i) {
            if (done())
                return true;
            if (!watch.isOpen() && !watch.open(m_setting))
                return false;
            const QVariant n = watch.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE "
                                                           "datname = current_database() AND wait_event_type = 'Lock'"));
            if (n.toInt() > 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    static void observed(const QString &sql, const QVariantList &)
    {
        CrossingDesk *d = active();
        if (!d)
            return;
        if (std::this_thread::get_id() == d->m_desk) {
            if (!d->m_started && sql.startsWith(d->m_startAt)) {
                d->m_started = true;
                d->m_other = std::thread([d] {
                    Connection c;
                    if (c.open(d->m_setting))
                        d->m_act(c);
                });
            } else if (d->m_started && !d->m_waited && sql.startsWith(d->m_waitAt)) {
                d->m_waited = true;
                d->waitFor([d] { return d->m_hasRow.load(); });
            }
            return;
        }
        if (sql.startsWith(d->m_tookRow))
            d->m_hasRow = true;
        if (!d->m_held && sql.startsWith(d->m_holdAt)) {
            d->m_held = true;
            d->waitFor([d] { return d->m_deskDone.load(); });
        }
    }

    QString m_setting, m_startAt, m_tookRow, m_holdAt, m_waitAt;
    std::function<void(Connection &)> m_act;
    std::thread::id m_desk;
    std::thread m_other;
    bool m_started = false, m_waited = false, m_held = false;
    std::atomic<bool> m_hasRow{false};
    std::atomic<bool> m_deskDone{false};
};

} // namespace

// A card number changed while another desk returns the reader's loan or
// clears the reader's lapsed hold: both take the reader's rows, and the
// change waits for the other desk instead of meeting it in a deadlock,
// whose words the dialog would show. The change is saved, as a moment
// later, and the other desk's work stands.
TEST_P(DzaddFrmTest, ACardNumberChangedWhileAnotherDeskWorksOnTheReaderIsSaved)
{
    if (backend() == Backend::SQLite)
        GTEST_SKIP() << "an SQLite transaction holds the write lock: the other desk waits for it";
    const QDate today(2026, 3, 5);
    auto returns = [today](Connection &c) {
        circulation::Circulation circ(c);
        for (int attempt = 0; attempt < 2; ++attempt) {
            circulation::CurrentLoan loan;
            ASSERT_EQ(circ.findLoan(QStringLiteral("B1"), &loan), circulation::Circulation::Lookup::Found);
            if (circ.returnLoan(loan, QStringLiteral("B1"), today, QStringLiteral("other")))
                return;
            ASSERT_TRUE(circ.changedMeanwhile()) << circ.errorText().toStdString();
        }
        ADD_FAILURE() << "the return was not made";
    };
    auto clears = [today](Connection &c) {
        circulation::Reservations r(c);
        ASSERT_TRUE(r.clearLapsedHolds(today)) << r.errorText().toStdString();
    };
    const struct {
        const char *what;
        std::function<void(Connection &)> act;
        const char *tookRow, *holdAt, *waitAt;
        const char *left;   // the rows the other desk's work leaves: none
        int counters;       // orderbook * 10 + yordercshu after both
    } cases[] = {
        {"a return", returns, "INSERT INTO jhslsk", "UPDATE dzk SET orderbook", "UPDATE jhsk SET readercode",
         "SELECT COUNT(*) FROM jhsk", 1},
        {"a clearing of lapsed holds", clears, "UPDATE dzk SET yordercshu", "UPDATE dzk SET yordercshu",
         "UPDATE yyk SET readercode", "SELECT COUNT(*) FROM yyk", 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &t : readerTables())
            exec(QStringLiteral("DELETE FROM %1").arg(t));
        exec(QStringLiteral("DELETE FROM sck"));
        addReaderWithHistory(QStringLiteral("R001"));
        exec(QStringLiteral("INSERT INTO sck (zskid, barcode, borrowstatus, bookstatus) VALUES (1, 'B1', 0, '借出')"));
        exec(QStringLiteral("UPDATE yyk SET orderstatus = 1, oldtime = ?, barcode = 'B0'"),
             {Dialect(backend()).dateParam(today.addDays(-2))});
        exec(QStringLiteral("UPDATE dzk SET yordercshu = 1"));
        DzaddFrm *f = open(QStringLiteral("E"), QStringLiteral("R001"));
        f->findChild<QPushButton *>(QStringLiteral("cmdUpdateZheng"))->click();
        f->text1(0)->setText(QStringLiteral("R002"));
        fakeUi().reset();
        catchErrorWindow();
        shownError.clear();
        {
            CrossingDesk other(setting(), QStringLiteral("UPDATE dzkx"), QString::fromLatin1(c.tookRow),
                               QString::fromLatin1(c.holdAt), QString::fromLatin1(c.waitAt), c.act);
            f->CmdSave_Click();
            EXPECT_TRUE(other.started());
        }
        EXPECT_TRUE(errorWindowText().isEmpty()) << errorWindowText().toStdString();
        EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
        EXPECT_EQ(f->result(), int(QDialog::Accepted));
        EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("R002")), 1);
        EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("R001")), 0);
        EXPECT_EQ(scalar(QString::fromLatin1(c.left)).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT orderbook * 10 + yordercshu FROM dzk")).toInt(), c.counters);
    }
}

TEST_P(DzaddFrmTest, PhotographIsChosenShownAndRemoved)
{
    const QString picture = m_dir.filePath(QStringLiteral("reader.bmp"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture, "BMP"));
    const QString broken = m_dir.filePath(QStringLiteral("broken.jpg"));
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture");
    junk.close();

    DzaddFrm *f = open(QStringLiteral("A"));
    fakeUi().files = {picture, QString(), broken};
    f->SelectPicture();
    EXPECT_EQ(f->photoPath(), picture);
    EXPECT_FALSE(f->manPic()->pixmap().isNull());
    EXPECT_TRUE(fakeUi().fileCaptions.at(0).isEmpty());
    f->SelectPicture(); // cancelled
    EXPECT_EQ(f->photoPath(), picture);
    f->SelectPicture(); // not a picture: the path is kept, the old picture stays
    EXPECT_EQ(f->photoPath(), broken);
    EXPECT_FALSE(f->manPic()->pixmap().isNull());

    fakeUi().menuAnswers = {1};
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(f->manPic(), &right);
    ASSERT_EQ(fakeUi().menus.size(), 1u);
    EXPECT_EQ(fakeUi().menus[0], (QStringList{QStringLiteral("取消照片"), QStringLiteral("-"), QStringLiteral("选择照片")}));
    EXPECT_TRUE(f->photoPath().isEmpty());
    EXPECT_TRUE(f->manPic()->pixmap().isNull());

    // A stored picture is shown when the dialog loads the reader.
    fakeUi().files = {picture};
    f->SelectPicture();
    fillNew(QStringLiteral("R5"), QStringLiteral("孙五"));
    f->CmdSave_Click();
    open(QStringLiteral("E"), QStringLiteral("R5"));
    EXPECT_EQ(form->photoPath(), picture);
    EXPECT_FALSE(form->manPic()->pixmap().isNull());
}

TEST_P(DzaddFrmTest, KeysMoveOnFillDatesAndToggleTheRules)
{
    DzaddFrm *f = open(QStringLiteral("A"));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->text1(0)->setFocus();
    key(f->text1(0), Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->text1(1));
    key(f->text1(1), Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->combo1(0));

    // The term shortcut counts from the issue date; a full date stays.
    f->text1(4)->setText(QStringLiteral("2026-03-15"));
    f->text1(5)->setText(QStringLiteral("3"));
    f->text1(5)->setFocus();
    key(f->text1(5), Qt::Key_Return);
    EXPECT_EQ(f->text1(5)->text(), QStringLiteral("2029-03-15"));
    EXPECT_EQ(f->focusWidget(), f->combo1(2));
    f->text1(4)->clear();
    f->text1(5)->setText(QStringLiteral("1"));
    key(f->text1(5), Qt::Key_Return);
    EXPECT_EQ(f->text1(5)->text(), QStringLiteral("2027-03-05"));
    key(f->text1(5), Qt::Key_Return);
    EXPECT_EQ(f->text1(5)->text(), QStringLiteral("2027-03-05"));

    // Down arrow: the server's date in the date boxes; elsewhere the text stays.
    key(f->text1(4), Qt::Key_Down);
    EXPECT_EQ(f->text1(4)->text(), QStringLiteral("2026-03-05"));
    f->text1(1)->setText(QStringLiteral("abc"));
    key(f->text1(1), Qt::Key_Down);
    EXPECT_EQ(f->text1(1)->text(), QStringLiteral("abc"));

    // Esc shows the rules and hides them again; the dialog stays.
    key(f, Qt::Key_Escape);
    EXPECT_FALSE(f->frame2()->isHidden());
    EXPECT_EQ(f->height(), DzaddFrm::tallHeight());
    EXPECT_EQ(f->focusWidget(), f->text1(8));
    key(f, Qt::Key_Escape);
    EXPECT_TRUE(f->frame2()->isHidden());
    EXPECT_EQ(f->height(), DzaddFrm::shortHeight());
    EXPECT_TRUE(f->isVisible());

    // A type without rules: zeros, both check boxes cleared.
    f->check1(0)->setChecked(true);
    pickType(QStringLiteral("教师"));
    EXPECT_EQ(f->text1(7)->text(), QStringLiteral("教师"));
    EXPECT_EQ(f->text1(2)->text(), QStringLiteral("0"));
    EXPECT_EQ(f->text1(17)->text(), QStringLiteral("0"));
    EXPECT_FALSE(f->check1(0)->isChecked());

    // An empty unit list fills itself when the box gets the focus.
    f->combo1(2)->clear();
    f->text1(0)->setFocus();
    f->combo1(2)->setFocus();
    EXPECT_EQ(f->combo1(2)->count(), 1);

    // The remark takes 100 typed characters.
    f->memo()->setFocus();
    for (int i = 0; i < 105; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(f->memo(), &press);
    }
    EXPECT_EQ(f->memo()->toPlainText().size(), 100);
}

TEST_P(DzaddFrmTest, NewReaderTakesTheServersDate)
{
    form = std::make_unique<DzaddFrm>();
    form->SetDataMode(QStringLiteral("A"));
    form->InfoLoad(QString());
    Connection c = connect();
    const QDate today = toDate(scalar(QStringLiteral("SELECT ") + c.dialect().today()));
    EXPECT_EQ(form->text1(4)->text(), readerDateText(today));
    EXPECT_EQ(readerDate(form->text1(5)->text()), today.addYears(1));
    EXPECT_EQ(form->combo1(1)->count(), 2); // the lists were read on load
    EXPECT_EQ(form->combo1(2)->count(), 1);
    form->SetDataMode(QStringLiteral("X"));
    EXPECT_FALSE(form->findChild<QPushButton *>(QStringLiteral("CmdSave"))->isEnabled());
    EXPECT_EQ(form->SaveReader(), 1);
}

KORVEL_DB_TESTS(DzaddFrmTest);
