#include "circulation/desk/circulation.h"
#include "circulation/readers/holidays.h"
#include "common/copystates.h"
#include "common/database.h"

#include <QSqlQuery>

namespace korvel::circulation {

using namespace copystate;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kHint = QStringLiteral("提示");
const QString kValidCard = QStringLiteral("有效");
// The reason a desk gives when a write lost its race twice running.
const QString kChangedMeanwhile =
    QStringLiteral("另一台电脑同时改变了这本书或这位读者的借阅资料，请重新操作。");

BorrowPlan refuse(LoanCode code, const QString &text, const QString &title, DeskNotice::Icon icon,
                  AfterRefusal after = AfterRefusal::Nothing)
{
    BorrowPlan p;
    p.code = code;
    p.notice = {text, title, icon};
    p.after = after;
    return p;
}

} // namespace

QString selectedDate(const Dialect &d)
{
    return d.isPostgres() ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
}

QDate ComputeDueDate(const QDate &today, int days, const QList<HolidayPeriod> &periods)
{
    QDate s = today;
    QDate e = today.addDays(days);
    for (const HolidayPeriod &h : periods) {
        if (h.first > e || h.last < s)
            continue;
        if (h.first <= s) {
            // A (covers the whole period) and C (ends inside it).
            const bool endsInside = h.last < e;
            e = h.last.addDays(days);
            if (endsInside)
                s = h.last;
        } else {
            // B and D: the days before the holiday count, the rest follow it.
            e = h.last.addDays(days - s.daysTo(h.first) + 1);
            s = h.first;
        }
    }
    return e;
}

bool readHolidayPeriods(Connection &c, QList<HolidayPeriod> *periods, QString *error)
{
    periods->clear();
    const std::optional<QList<QPair<QDate, QDate>>> stored = holidayPeriods(c, error);
    if (!stored)
        return false;
    for (const QPair<QDate, QDate> &p : *stored)
        periods->append({p.first, p.second});
    return true;
}

QString BorrowPlan::holdQuestion() const
{
    return QStringList{QStringLiteral("这本书已经有人预约了！预约读者资料如下："),
                       QStringLiteral("读者证号：") + holder, QStringLiteral("读者姓名：") + holderName,
                       QStringLiteral("读者类型：") + holderClass, QStringLiteral("仍然要借出本书吗？(y/n)")}
        .join(QStringLiteral("\r\n"));
}

QString WaitingReservation::question() const
{
    return QStringLiteral("读者证号为【") + readerCode
           + QStringLiteral("】的读者最先预约了这本书。是否将这本书预约给这位读者？");
}

QString WaitingReservation::copyTakenText() const
{
    return QStringLiteral("这本书没有预约给读者证号为【") + readerCode
           + QStringLiteral("】的读者：这本书已在另一台电脑上借出或预约给了别的读者。该读者的预约仍在等待。");
}

QString WaitingReservation::copyGoneText() const
{
    return QStringLiteral("这本书没有预约给读者证号为【") + readerCode
           + QStringLiteral("】的读者：这本书的书册记录已在另一台电脑上删除。该读者的预约仍在等待。");
}

QString WaitingReservation::notPlacedText() const
{
    return QStringLiteral("这本书没有预约给读者证号为【") + readerCode
           + QStringLiteral("】的读者：该预约已由另一册书满足或已取消。这本书按普通还书处理，请放回书架。");
}

DeskNotice Circulation::quotaNotice()
{
    return {QStringLiteral("此读者借书额已满，不能再借新书！"), QString(), DeskNotice::Icon::Warning};
}

BorrowPlan Circulation::checkBorrow(const QString &barcode, const QString &readerCode, const QDate &today,
                                    Kind kind)
{
    using Icon = DeskNotice::Icon;
    if (barcode.isEmpty() || readerCode.isEmpty())
        return refuse(LoanCode::NoInput, QString(), QString(), Icon::Information);

    // 1: the reader.
    const BorrowPlan noReader =
        kind == Kind::Borrow
            ? refuse(LoanCode::NoReader, QStringLiteral("没有找到该读者的信息！请确定该读者是否办理了读者证！"), kHint, Icon::Warning,
                     AfterRefusal::FocusReader)
            : refuse(LoanCode::NoReader, QStringLiteral("请先输入读者"), kHint, Icon::Warning, AfterRefusal::FocusReader);
    // A statement that fails is no refusal: the plan is Failed with the
    // reason in errorText().
    BorrowPlan failed;
    failed.code = LoanCode::Failed;
    auto fail = [this, &failed] {
        m_error = m_conn.errorText();
        return failed;
    };
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT readstatus, term, bookcount, orderbook, daycount, ifcanre, reday "
                                    "FROM dzk WHERE readercode = ?"),
                     {readerCode}, &q))
        return fail();
    if (!q.next())
        return noReader;
    const QString state = q.value(0).toString();
    const QDate term = toDate(q.value(1));
    const QVariant quota = q.value(2);
    const QVariant onLoan = q.value(3);
    const int days = (kind == Kind::Borrow ? q.value(4) : q.value(6)).toInt();
    const bool mayHoldOverdue = q.value(5).toInt() == 1;

    // 2: the card, usable through its term day.
    if (state != kValidCard || !term.isValid() || term < today) {
        QString text;
        if (state == QStringLiteral("挂失"))
            text = QStringLiteral("该读者证在挂失中。。。");
        else if (state == QStringLiteral("无效"))
            text = QStringLiteral("该读者证已注销！");
        else if (!term.isValid() || term < today)
            text = QStringLiteral("该读者证已过期");
        else
            text = QStringLiteral("读者证过期或无效！");
        return refuse(LoanCode::Unavailable, text, kHint, Icon::Information);
    }

    // 3: the quota.
    if (quota.isNull() || onLoan.isNull() || quota.toLongLong() - onLoan.toLongLong() <= 0) {
        BorrowPlan p = refuse(LoanCode::QuotaFull, QString(), QString(), Icon::Warning, AfterRefusal::ReturnTab);
        p.notice = quotaNotice();
        return p;
    }

    // 4: overdue loans, due before today.
    if (!mayHoldOverdue) {
        if (!m_conn.exec(QStringLiteral("SELECT COUNT(jhskid) FROM jhsk WHERE readercode = ? AND yhdate < ?"),
                         {readerCode, m_conn.dialect().dateParam(today)}, &q)
            || !q.next())
            return fail();
        const qint64 n = q.value(0).toLongLong();
        if (n > 0)
            return refuse(LoanCode::Overdue,
                          QStringLiteral("该读者存在") + QString::number(n) + QStringLiteral("册过期书刊。") + QStringLiteral("\n\r")
                              + QStringLiteral("(该读者有过期书刊时不可继续借阅书刊)"),
                          kPrompt, Icon::Warning);
    }

    // 5 to 7: the copy.
    const BorrowPlan noCopy = refuse(LoanCode::NoCopy, QStringLiteral("书库没有此书的记录"), kHint, Icon::Information);
    if (!m_conn.exec(QStringLiteral("SELECT borrowstatus, bookstatus FROM sck "
                                    "WHERE barcode = ? AND bookstatus NOT IN (?, ?)"),
                     {barcode, kLost, kWrittenOff}, &q))
        return fail();
    if (!q.next())
        return noCopy;
    const QString status = q.value(1).toString();
    if (q.value(0).toInt() != 1) {
        if (status == kLent)
            return refuse(LoanCode::Unavailable, QStringLiteral("此书当前已借出"), QString(), Icon::Information);
        return refuse(LoanCode::Unavailable, QStringLiteral("此书当前不可借"), kHint, Icon::Information);
    }
    if (status == QStringLiteral("典藏"))
        return refuse(LoanCode::Reference, QStringLiteral("此书是典藏书，不能外借"), kHint, Icon::Information);

    // 8: a hold on the copy, honoured through its end day.
    BorrowPlan plan;
    plan.days = days < 1 ? 30 : days;
    if (!m_conn.exec(m_conn.dialect().limit(QStringLiteral("SELECT y.readercode, y.oldtime, d.name, d.readerclass "
                                                           "FROM yyk y JOIN dzk d ON d.readercode = y.readercode "
                                                           "WHERE y.barcode = ?"),
                                            1),
                     {barcode}, &q))
        return fail();
    if (q.next()) {
        const QDate end = toDate(q.value(1));
        if (end.isValid() && end >= today) {
            plan.holder = q.value(0).toString();
            plan.holderName = q.value(2).toString();
            plan.holderClass = q.value(3).toString();
            plan.form = plan.holder == readerCode ? LoanForm::OwnHold : LoanForm::Override;
        }
    }
    return plan;
}

LoanCode Circulation::lend(const BorrowPlan &plan, const QString &barcode, const QString &readerCode,
                           const QDate &today, const QString &operatorName, int renewalCount)
{
    m_changed = false;
    QList<HolidayPeriod> holidays;
    if (!readHolidayPeriods(m_conn, &holidays, &m_error))
        return LoanCode::Failed;
    const QDate due = ComputeDueDate(today, plan.days, holidays);
    if (!due.isValid()) {
        m_error = QStringLiteral("无法计算应还日期。");
        return LoanCode::Failed;
    }
    const Dialect &d = m_conn.dialect();
    Transaction t(m_conn);
    if (!t.started()) {
        m_error = m_conn.errorText();
        return LoanCode::Failed;
    }
    auto changed = [this] {
        m_changed = true;
        m_error = kChangedMeanwhile;
        return LoanCode::Changed;
    };
    // A statement another desk's change stood in the way of is a change
    // meanwhile; any other failure is the database's.
    QSqlQuery q;
    auto run = [&](const QString &sql, const QVariantList &values) {
        if (m_conn.exec(sql, values, &q))
            return true;
        m_error = m_conn.errorText();
        if (isWriteConflict(q.lastError()))
            changed();
        return false;
    };
    auto stopped = [&] { return m_changed ? LoanCode::Changed : LoanCode::Failed; };
    // The copy first, still on the shelf and lendable: its row lock makes a
    // desk lending it at the same moment wait, and then find it lent.
    if (!run(QStringLiteral("UPDATE sck SET borrowstatus = ?, bookstatus = ? "
                            "WHERE barcode = ? AND borrowstatus = ? AND bookstatus NOT IN (?, ?, ?)"),
             {kNotLendable, kLent, barcode, kLendable, kLost, kWrittenOff, kReference}))
        return stopped();
    if (q.numRowsAffected() != 1)
        return changed();
    // The hold must still be what the checks saw (and the operator answered).
    if (!run(d.limit(QStringLiteral("SELECT readercode, oldtime FROM yyk WHERE barcode = ?"), 1) + d.rowLock(),
             {barcode}))
        return stopped();
    LoanForm form = LoanForm::Plain;
    QString holder;
    if (q.next()) {
        const QDate end = toDate(q.value(1));
        if (end.isValid() && end >= today) {
            holder = q.value(0).toString();
            form = holder == readerCode ? LoanForm::OwnHold : LoanForm::Override;
        }
    }
    if (form != plan.form || (form == LoanForm::Override && !plan.holder.isEmpty() && holder != plan.holder))
        return changed();
    if (form == LoanForm::Override
        && !run(QStringLiteral("UPDATE yyk SET barcode = '', orderstatus = ? WHERE barcode = ?"),
                {holdstate::kWaiting, barcode}))
        return stopped();
    if (!run(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater, res) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {readerCode, barcode, d.dateParam(today), d.dateParam(due), operatorName, renewalCount}))
        return stopped();
    // The count rises only while the card is valid and below the quota.
    if (!run(QStringLiteral("UPDATE dzk SET orderbook = orderbook + 1 "
                            "WHERE readercode = ? AND orderbook < bookcount AND readstatus = ? AND term >= ?"),
             {readerCode, kValidCard, d.dateParam(today)}))
        return stopped();
    if (q.numRowsAffected() != 1)
        return changed();
    if (form == LoanForm::OwnHold) {
        if (!run(QStringLiteral("DELETE FROM yyk WHERE barcode = ? AND readercode = ?"), {barcode, readerCode}))
            return stopped();
        if (q.numRowsAffected() > 0
            && !run(QStringLiteral("UPDATE dzk SET yordercshu = yordercshu - ? WHERE readercode = ?"),
                    {q.numRowsAffected(), readerCode}))
            return stopped();
    }
    if (!t.commit()) {
        m_error = m_conn.errorText();
        return LoanCode::Failed;
    }
    return LoanCode::Written;
}

Circulation::Lookup Circulation::findLoan(const QString &barcode, CurrentLoan *loan)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT jhskid, readercode, yhdate FROM jhsk WHERE barcode = ?"), {barcode}, &q)) {
        m_error = m_conn.errorText();
        return Lookup::Failed;
    }
    if (!q.next())
        return Lookup::NotFound;
    loan->id = q.value(0).toLongLong();
    loan->readerCode = q.value(1).toString();
    loan->due = toDate(q.value(2));
    return Lookup::Found;
}

bool Circulation::returnLoan(const CurrentLoan &loan, const QString &barcode, const QDate &today,
                             const QString &operatorName, CopyAfterReturn copyAfter,
                             const std::function<bool(QString *why)> &alongside)
{
    m_changed = false;
    const Dialect &d = m_conn.dialect();
    Transaction t(m_conn);
    QSqlQuery q;
    auto failed = [this, &q](const QString &why = QString()) {
        m_error = why.isEmpty() ? m_conn.errorText() : why;
        if (why.isEmpty() && isWriteConflict(q.lastError()))
            m_changed = true;
        return false;
    };
    // The loan gone meanwhile: returned at another desk, or the copy lent
    // again since (a loan to any reader is another row).
    auto gone = [this] {
        m_changed = true;
        m_error = QStringLiteral("借书记录已不存在");
        return false;
    };
    if (!t.started())
        return failed();
    // The loan row is locked: a second desk returning it waits, then finds it gone.
    if (!m_conn.exec(QStringLiteral("SELECT jhskid FROM jhsk WHERE jhskid = ? AND readercode = ? AND barcode = ?")
                         + d.rowLock(),
                     {loan.id, loan.readerCode, barcode}, &q))
        return failed();
    if (!q.next())
        return gone();
    QString why;
    if (alongside && !alongside(&why))
        return failed(why);
    if (!m_conn.exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate, operater) "
                                    "SELECT readercode, barcode, orderdate, yhdate, %1, ? FROM jhsk WHERE jhskid = ?")
                         .arg(selectedDate(d)),
                     {d.dateParam(today), operatorName, loan.id}, &q))
        return failed();
    if (!m_conn.exec(QStringLiteral("UPDATE dzk SET orderbook = orderbook - 1 WHERE readercode = ?"), {loan.readerCode},
                     &q))
        return failed();
    const bool shelf = copyAfter == CopyAfterReturn::Shelf;
    if (!m_conn.exec(shelf ? QStringLiteral("UPDATE sck SET borrowstatus = ?, bookstatus = ? "
                                            "WHERE barcode = ? AND bookstatus NOT IN (?, ?)")
                           : QStringLiteral("UPDATE sck SET borrowstatus = ?, "
                                            "bookstatus = CASE WHEN bookstatus IN (?, ?) THEN bookstatus ELSE ? END "
                                            "WHERE barcode = ?"),
                     shelf ? QVariantList{kLendable, kOnShelf, barcode, kLost, kWrittenOff}
                           : QVariantList{kNotLendable, kLost, kWrittenOff, kLost, barcode},
                     &q))
        return failed();
    if (q.numRowsAffected() != 1)
        return failed(shelf ? QStringLiteral("此书已丢失或注销") : QStringLiteral("书库没有此书的记录"));
    if (!m_conn.exec(QStringLiteral("DELETE FROM jhsk WHERE jhskid = ?"), {loan.id}, &q))
        return failed();
    if (q.numRowsAffected() != 1)
        return gone();
    return t.commit() || failed();
}

std::optional<WaitingReservation> Circulation::reservationToOffer(const QString &barcode)
{
    m_error.clear();
    auto fail = [this] {
        m_error = m_conn.errorText();
        return std::nullopt;
    };
    QSqlQuery q;
    if (!m_conn.exec(m_conn.dialect().limit(
                         QStringLiteral("SELECT y.zskid, y.readercode, y.barcode FROM yyk y "
                                        "JOIN sck s ON s.zskid = y.zskid AND s.bookstatus NOT IN (?, ?) "
                                        "WHERE s.barcode = ? ORDER BY y.ordertime, y.readercode"),
                         1),
                     {kLost, kWrittenOff, barcode}, &q))
        return fail();
    if (!q.next() || !q.value(2).toString().isEmpty())
        return std::nullopt;
    WaitingReservation r;
    r.titleId = q.value(0).toLongLong();
    r.readerCode = q.value(1).toString();
    if (!m_conn.exec(QStringLiteral("SELECT orderday FROM dzk WHERE readercode = ?"), {r.readerCode}, &q))
        return fail();
    if (q.next())
        r.holdDays = q.value(0).toInt();
    return r;
}

HoldOutcome Circulation::placeHold(const WaitingReservation &r, const QString &barcode, const QDate &today,
                                   HoldCopy copy)
{
    m_error.clear();
    // The copy's row is locked first, as a loan and a delete of the copy
    // take it: a cataloguer deleting the copy at the same moment either
    // finds it held and keeps it, or deletes it first and no hold is placed.
    std::optional<Transaction> tx;
    if (!m_conn.inTransaction()) {
        tx.emplace(m_conn);
        if (!tx->started()) {
            m_error = m_conn.errorText();
            return HoldOutcome::Failed;
        }
    }
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT barcode FROM sck WHERE barcode = ?") + m_conn.dialect().rowLock(), {barcode},
                     &q)) {
        m_error = m_conn.errorText();
        return HoldOutcome::Failed;
    }
    if (!q.next())
        return HoldOutcome::CopyGone;
    // The copy is held only while it is held for no one and, after a return
    // of its own, on the shelf and lendable: the question before may have
    // taken long enough for another desk to lend it or hold it.
    QString sql = QStringLiteral("UPDATE yyk SET oldtime = ?, barcode = ?, orderstatus = ? "
                                 "WHERE readercode = ? AND zskid = ? AND orderstatus = ? "
                                 "AND (barcode = '' OR barcode IS NULL) "
                                 "AND NOT EXISTS (SELECT 1 FROM yyk h WHERE h.barcode = ?)");
    QVariantList values{m_conn.dialect().dateParam(today.addDays(r.holdDays)), barcode, holdstate::kHeld,
                        r.readerCode, r.titleId, holdstate::kWaiting, barcode};
    if (copy == HoldCopy::OnShelf) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM sck WHERE sck.barcode = ? AND sck.bookstatus = ? "
                              "AND sck.borrowstatus = ?)");
        values << barcode << kOnShelf << kLendable;
    }
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return HoldOutcome::Failed;
    }
    if (q.numRowsAffected() > 0) {
        if (tx && !tx->commit()) {
            m_error = m_conn.errorText();
            return HoldOutcome::Failed;
        }
        return HoldOutcome::Placed;
    }
    // Which of the two changed: the reservation, or the copy.
    if (!m_conn.exec(QStringLiteral("SELECT 1 FROM yyk WHERE readercode = ? AND zskid = ? AND orderstatus = ? "
                                    "AND (barcode = '' OR barcode IS NULL)"),
                     {r.readerCode, r.titleId, holdstate::kWaiting}, &q)) {
        m_error = m_conn.errorText();
        return HoldOutcome::Failed;
    }
    return q.next() ? HoldOutcome::CopyTaken : HoldOutcome::NotWaiting;
}

RenewalCheck Circulation::checkRenewal(const QString &barcode)
{
    RenewalCheck r;
    r.notice.title = kPrompt;
    r.notice.icon = DeskNotice::Icon::Warning;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT d.recount, d.reday, j.res FROM jhsk j "
                                    "LEFT JOIN dzk d ON d.readercode = j.readercode WHERE j.barcode = ?"),
                     {barcode}, &q)) {
        m_error = m_conn.errorText();
        r.failed = true;
        return r;
    }
    if (!q.next()) {
        r.notice.text = QStringLiteral("此书刊没有借阅，或该读者类型不符。");
        return r;
    }
    const int allowed = q.value(0).toInt();
    const int days = q.value(1).toInt();
    const int done = q.value(2).toInt();
    if (allowed == 0 || days == 0) {
        r.clearBox = true;
        r.notice.text = QStringLiteral("该读者不可续借书刊。");
        return r;
    }
    if (done >= allowed) {
        r.clearBox = true;
        r.notice.text = QStringLiteral("此书刊已经续借") + QString::number(done) + QStringLiteral("次，不能再续借。");
        return r;
    }
    r.count = done + 1;
    r.days = days;
    return r;
}

} // namespace korvel::circulation
