#pragma once
#include "circulation/desk/circulation.h"
#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QSqlQuery;

namespace korvel {

class Connection;

namespace circulation {

// The three causes of a fine, in the order a save writes them.
enum class FineCause { Overdue = 0, Damage = 1, Loss = 2 };
QString fineCauseText(FineCause cause);

// The loan a fine is for, as the fine form's identity boxes show it, and
// the key of the loan row they were filled from.
struct FineLoan {
    QString readerCode;
    QString name;
    QString barcode;
    QString bookName;
    qint64 loanId = 0;
};

// An amount due and how it was formed ("=(0.50*12)").
struct FineAmount {
    Money due;
    QString formula;
};

// The overdue part of a loan's fine. With a lost-book registration the
// loss is charged at the registered amount and the overdue days run to the
// registration date; otherwise to today.
struct OverdueFine {
    std::optional<FineAmount> registeredLoss; // the registration's amount and the loss formula
    int days = 0;                             // 0: not overdue
    std::optional<FineAmount> overdue;        // set when days > 0
};

// What the fine form saves: the loan's boxes and, per cause, the tick, the
// amount due, the amount charged and the memo as the boxes hold them.
struct FineEntry {
    FineLoan loan;
    bool ticked[3] = {false, false, false};
    QString due[3];
    QString charged[3];
    QString memo[3];
};

// The statements and rules of the fine form: the look-ups of its four
// identity boxes, the amounts of the three causes, its two grids and the
// settlement that records the fines and ends the loan. Amounts are whole
// fen; a product of an amount and a multiple is rounded half away from
// zero. Values are bound. Each call runs on the open connection given.
class FineDesk {
public:
    explicit FineDesk(Connection &conn) : m_conn(conn) {}

    enum class Lookup { Found, NotFound, Failed };

    // A reader's name by card number; a card number by name (first row).
    Lookup readerName(const QString &readerCode, QString *name);
    Lookup readerByName(const QString &name, QString *readerCode);
    // The current loan of a barcode, or the first current loan of a title.
    Lookup loanByBarcode(const QString &barcode, FineLoan *loan);
    Lookup loanByTitle(const QString &title, FineLoan *loan);
    // Found when the reader has the barcode on loan; *loanId (when given)
    // is that loan's key.
    Lookup readerHasLoan(const QString &readerCode, const QString &barcode, qint64 *loanId = nullptr);

    // The overdue fine of a loan on `today`; false when a statement fails.
    bool overdueFine(const QString &readerCode, const QString &barcode, const QDate &today, OverdueFine *fine);
    // Price times the reader's damage or loss multiple; nothing when the
    // loan, its price or the multiple is missing (errorText() empty) or the
    // statement failed (errorText() set).
    std::optional<FineAmount> causeAmount(const QString &barcode, FineCause cause);

    // The grids: the reader's loans (barcode, title, loan and due date) and
    // fines (barcode, title, cause, amount charged, date), only of barcode
    // when it is not empty.
    bool loans(const QString &readerCode, const QString &barcode, QList<QStringList> *rows);
    bool fines(const QString &readerCode, const QString &barcode, QList<QStringList> *rows);

    // The reservation that the returned copy would be offered to (asked
    // before the save); nothing for a loss or when none waits (errorText()
    // empty) or when a statement failed (errorText() set).
    std::optional<WaitingReservation> reservationToOffer(const FineEntry &entry);

    // Records the ticked causes in order (超期, 污损, 丢失), a write-off row
    // for a loss of a copy not yet lost or written off, and ends the loan
    // the entry was filled from (its key, reader and barcode) as the desk's
    // return does (Circulation::returnLoan), the copy lost for a loss.
    // `hold`, when given, is placed only while that reservation still
    // waits; then *held (when given) tells whether it was (Placed or
    // NotWaiting). All in one transaction; false (nothing written,
    // errorText() set) when a ticked cause has an amount that is empty or
    // no amount, that loan is gone (returned meanwhile, the copy maybe lent
    // again), the copy is not where the return expects it, or a statement
    // fails; changedMeanwhile() when that loan was ended or changed at
    // another desk.
    bool saveFine(const FineEntry &entry, const QDate &today, const QString &operatorName,
                  const std::optional<WaitingReservation> &hold, HoldOutcome *held = nullptr);

    // An amount typed into an amount-charged box: a decimal number, rounded
    // half away from zero to whole fen; nothing for any other text.
    static std::optional<Money> parseAmount(const QString &text);
    // A multiple as the formulas show it: without trailing zeros ("0.5").
    static QString multipleText(Money multiple);
    // amount × multiple, rounded half away from zero to whole fen.
    static Money times(Money amount, Money multiple);

    QString errorText() const { return m_error; }
    bool changedMeanwhile() const { return m_changed; }

private:
    Lookup lookup(const QString &sql, const QVariantList &values, QSqlQuery *q);
    // Rows as texts: columns from dateFrom as yyyy-MM-dd, moneyColumn
    // (whole fen) as "0.00".
    bool rows(const QString &sql, const QVariantList &values, int dateFrom, int moneyColumn, QList<QStringList> *out);

    Connection &m_conn;
    QString m_error;
    bool m_changed = false;
};

} // namespace circulation
} // namespace korvel
