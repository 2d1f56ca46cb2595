#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace korvel {

class Connection;

namespace circulation {

// The reader as the loan desk shows it, after the card-state switch.
struct DeskReader {
    QString readerCode;
    QString name;
    QString sex;
    QString readerClass;
    QString readUnit;
    QVariant bookCount;  // the quota; null when the column is empty
    QVariant orderBook;  // copies on loan now; null when empty
    QString readStatus;  // the state after cardStateOn
    QDate term;          // invalid when empty

    // "可借册数": quota less copies on loan; empty when either is empty.
    QString available() const;
};

// The statements of the loan desk window: the reader lookup with the
// card-state switch, the reader's current loans and returns, a copy's details
// and the start-up test for overdue loans. Card numbers and barcodes are
// taken without their surrounding blanks and bound as values. Each call runs
// on the open connection it is given; a failure returns false (or Failed,
// or nothing) with errorText() set.
class LoanDesk {
public:
    explicit LoanDesk(Connection &conn) : m_conn(conn) {}

    enum class Lookup { Found, NotFound, Failed };

    // Reads the reader of a card number into *reader and switches the card
    // between 有效 and 超期 by today's date (cardStateOn), storing the new
    // state. The stored state is changed only while it is still the one
    // read, so a state set meanwhile at another desk (挂失) stays.
    Lookup lookupReader(const QString &cardNumber, const QDate &today, DeskReader *reader);

    // The reader's current loans, one row of seven texts each (loan number,
    // barcode, title, author, loan date, due date, operator; dates
    // yyyy-MM-dd). Loans whose copy is lost, written off or missing are
    // left out.
    bool loans(const QString &cardNumber, QList<QStringList> *rows);

    // The reader's returns, newest first, one row of seven texts each
    // (history number, barcode, title, loan date, due date, return date,
    // operator); only those returned on *day when day is given. Copies lost,
    // written off or missing are left out.
    bool returns(const QString &cardNumber, const std::optional<QDate> &day, QList<QStringList> *rows);

    // The details of a copy's title as fifteen "caption:value" lines joined
    // by CR LF; "" when no copy has the barcode. A lost or written-off copy
    // gives the captions without values.
    bool bookDetailText(const QString &barcode, QString *text);

    // True when a loan was due before today (a loan due today is not
    // overdue); nothing on failure.
    std::optional<bool> hasOverdueLoans(const QDate &today);

    QString errorText() const { return m_error; }

private:
    bool fail();

    Connection &m_conn;
    QString m_error;
};

} // namespace circulation
} // namespace korvel
