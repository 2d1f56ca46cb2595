#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace korvel {

class Connection;
class Dialect;

namespace circulation {

// A placeholder for a date bound into the SELECT list of an INSERT ...
// SELECT: PostgreSQL needs its type there.
QString selectedDate(const Dialect &d);

// One closed period of the holiday calendar, first and last day included.
struct HolidayPeriod {
    QDate first;
    QDate last;
};

// The due date of a loan of `days` days starting on `today`, moved past the
// closed periods (taken in order of their first day; each later period is
// tested against the period the earlier ones left). No periods: today +
// days. Pure: the periods come from readHolidayPeriods().
QDate ComputeDueDate(const QDate &today, int days, const QList<HolidayPeriod> &periods);

// Reads the holiday rows of `global` through the holiday calendar's reader (code "yyyy-MM-dd
// yyyy-MM-dd") in order of their code. False, with *error set, when the
// statement fails or a row's code does not hold two readable dates.
bool readHolidayPeriods(Connection &c, QList<HolidayPeriod> *periods, QString *error);

// A message the desk shows for a refusal; an empty title means the
// program's title.
struct DeskNotice {
    enum class Icon { Information, Warning };
    QString text;
    QString title;
    Icon icon = Icon::Information;
};

// What the desk does after a refusal besides its message.
enum class AfterRefusal { Nothing, FocusReader, ReturnTab };

// The three forms of the loan transaction.
enum class LoanForm { Plain, OwnHold, Override };

// The result codes of the loan routines (borrow and renewal) with their
// numbers: the loan may be or was written; refused with the check's notice
// (NoInput shows none); failed, or a hold question answered No; Changed: the
// write found that another desk had changed what the checks saw (the copy,
// its hold, the reader), and nothing was written — the checks run again.
enum class LoanCode : int {
    Written = 0,
    NoInput = 1,      // no reader code or no barcode
    NoReader = 2,
    QuotaFull = 3,
    NoCopy = 4,       // no such copy, or lost or written off
    Unavailable = 5,  // the card is not valid, or the copy may not be lent
    Reference = 6,
    Overdue = 100,    // the reader has overdue loans
    Failed = -1,
    Changed = -3,
};

// The result codes of the desk's return with their numbers.
enum class ReturnCode : int {
    Returned = 0,
    NoLoan = 1,         // the copy has no current loan
    FineAbandoned = 10, // the overdue return was left in the fine form
    Failed = -2,
    Changed = -3,       // another desk ended or changed the loan meanwhile; nothing was written
};

// What the checks of a borrow decided. Written: the copy may be lent in
// `form` for `days` days (after the hold question for Override); a refusal
// with `notice` and `after`; Failed.
struct BorrowPlan {
    LoanCode code = LoanCode::Written;
    DeskNotice notice;
    AfterRefusal after = AfterRefusal::Nothing;
    LoanForm form = LoanForm::Plain;
    QString holder;      // the reader whose active hold is on the copy
    QString holderName;  // their name and reader type, for the question
    QString holderClass;
    int days = 30;

    // The question for an active hold of another reader (five lines).
    QString holdQuestion() const;
};

// The current loan of a copy, as the return reads it: its key and reader
// name the one loan a return ends.
struct CurrentLoan {
    qint64 id = 0;
    QString readerCode;
    QDate due;
};

// Where a return leaves the copy: back on the shelf and lendable, or lost.
enum class CopyAfterReturn { Shelf, Lost };

// The earliest reservation of a returned copy's title while it still waits,
// with the hold days of its reader (10 without a reader row).
struct WaitingReservation {
    QString readerCode;
    qint64 titleId = 0;
    int holdDays = 10;

    // The hand-over question naming the reader.
    QString question() const;
    // Why the copy was not held after a Yes: the reservation no longer
    // waited; the copy is returned as any other.
    QString notPlacedText() const;
    // The same when the copy itself was taken meanwhile (lent or held).
    QString copyTakenText() const;
    // The same when the copy's record was deleted meanwhile.
    QString copyGoneText() const;
};

// What placing a hold did: placed; not placed because the reservation no
// longer waits (another copy is held for it, or it is gone), or because the
// copy is no longer on the shelf (lent, or held for another reader, at
// another desk meanwhile), or because the copy itself is gone (deleted at
// another desk); failed.
enum class HoldOutcome { Placed, NotWaiting, CopyTaken, CopyGone, Failed };

// A renewal check: count >= 1 is the new loan's renewal count; -1 refused
// with `notice`, and the renewal box is cleared when clearBox; -1 with
// failed when a statement failed (the reason in errorText()).
struct RenewalCheck {
    int count = -1;
    int days = 0;
    DeskNotice notice;
    bool clearBox = false;
    bool failed = false;
};

// Lending, returning and renewing at the loan desk. Card numbers and
// barcodes are bound as typed. The checks run outside a transaction; the
// writes run in one transaction that guards what the checks saw against
// other desks: the copy must still be lendable (exactly one row changes,
// its row locked first), the reader's count rises only while the card is
// valid and below the quota, a return moves exactly one loan row. A guard
// that fails, a key another desk took first or a deadlock is no failure but
// a change meanwhile (LoanCode::Changed, changedMeanwhile()): the desk runs
// its checks again, so that a race shows what a moment later would. Each
// call runs on the open connection it is given.
class Circulation {
public:
    explicit Circulation(Connection &conn) : m_conn(conn) {}

    enum class Kind { Borrow, Renewal };

    // The borrow's checks in their order (reader, card, quota, overdue
    // loans, copy, reference copy, hold). "Today" compares by date: a card
    // works through its term day, a loan due today is not overdue, a hold
    // is honoured through its end day. A renewal reads the renewal days
    // and names a missing reader differently. A failed statement gives a
    // Failed plan without a notice, its reason in errorText(); it is never
    // taken for a missing row.
    BorrowPlan checkBorrow(const QString &barcode, const QString &readerCode, const QDate &today,
                           Kind kind = Kind::Borrow);

    // Writes the loan the plan allows, starting today, in one transaction
    // (renewalCount goes into res). Returns Written; Changed when the copy,
    // its hold or the reader (card, quota) changed meanwhile; Failed when
    // the due date cannot be computed or a statement failed — nothing is
    // written then.
    LoanCode lend(const BorrowPlan &plan, const QString &barcode, const QString &readerCode, const QDate &today,
             const QString &operatorName, int renewalCount = 0);

    static DeskNotice quotaNotice();

    enum class Lookup { Found, NotFound, Failed };
    // The current loan of a barcode.
    Lookup findLoan(const QString &barcode, CurrentLoan *loan);
    // Ends exactly the loan `loan` of the copy `barcode` (its key, reader
    // and barcode) in one transaction: locks the loan row, runs `alongside`
    // (the caller's own writes in the same transaction; false fails the
    // return, with *why or the connection's error), moves the loan into the
    // history as returned today by operatorName, lowers that reader's count
    // by one, puts the copy back on the shelf (Shelf) or marks it lost
    // (Lost; a copy lost or written off already keeps its state) and
    // deletes the loan row. False, nothing changed and errorText() set,
    // when that loan is gone meanwhile (returned, or the copy lent again;
    // then changedMeanwhile()), the copy update reaches no copy (Shelf: lost
    // or written off meanwhile; Lost: no such copy), `alongside` fails or a
    // statement fails.
    bool returnLoan(const CurrentLoan &loan, const QString &barcode, const QDate &today,
                    const QString &operatorName, CopyAfterReturn copyAfter = CopyAfterReturn::Shelf,
                    const std::function<bool(QString *why)> &alongside = {});

    // The earliest reservation of the copy's title when it still waits for
    // a copy; nothing otherwise (also when the copy is lost or written off).
    // Nothing with errorText() set when a statement failed; errorText() is
    // empty otherwise.
    std::optional<WaitingReservation> reservationToOffer(const QString &barcode);
    // Holds the copy for the reservation until today + its hold days, only
    // while it still waits and the copy is still on the shelf, held for no
    // one: NotWaiting when another copy was held for it or it was cancelled
    // meanwhile, CopyTaken when the copy was lent or held meanwhile, CopyGone
    // when the copy was deleted meanwhile (nothing changed); Failed with
    // errorText() when a statement fails. The copy's row is locked first
    // (in a transaction of its own unless one is open).
    // BeingReturned: the hold goes into the copy's own return, whose
    // transaction has its loan locked (the fine form's settlement).
    enum class HoldCopy { OnShelf, BeingReturned };
    HoldOutcome placeHold(const WaitingReservation &r, const QString &barcode, const QDate &today,
                          HoldCopy copy = HoldCopy::OnShelf);

    // The renewal check of a current loan against its reader's rule.
    RenewalCheck checkRenewal(const QString &barcode);

    QString errorText() const { return m_error; }
    // True after a write that found its rows changed by another desk.
    bool changedMeanwhile() const { return m_changed; }

private:
    Connection &m_conn;
    QString m_error;
    bool m_changed = false;
};

} // namespace circulation
} // namespace korvel
