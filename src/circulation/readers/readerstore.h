#pragma once
// The reader record (tables dzk and dzkx) as the reader dialog reads and
// writes it.

#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class QSqlQuery;
class QVariant;

namespace korvel {
class Connection;
class Dialect;
}

namespace korvel::circulation {

// A reader's copy of the loan rules as the rules boxes show it: numbers as
// plain text ("30", "0.1"); a null text where the column holds no value.
struct LoanRuleTexts {
    QString bookcount, daycount, fine, defile, lost, recount, reday, orderday, ordercount, acount, bcount;
    bool ifcanre = false;
    bool wuzheng = false;
};

// A stored reader as the dialog shows it.
struct ReaderView {
    QString readercode, name, sex, readerclass, readunit, readstatus, photo, memo;
    QDate paperdate, term; // invalid when null
    LoanRuleTexts rules;
    QString orderbook, yordercshu, yAcount, yBcount; // the desks' counters
    bool hasExtension = false; // a dzkx row exists
    QString zhenghaolx, zhenghao, dizhi, email;
    QDate birthday;
};

// The loan rules as they are stored.
struct LoanRules {
    int bookcount = 0, daycount = 0;
    Money fine, defile, lost;
    int recount = 0, reday = 0, orderday = 0, ordercount = 0, acount = 0, bcount = 0;
    bool ifcanre = false, wuzheng = false;
};

// What the save writes: the dialog's values, checked and read.
struct ReaderEntry {
    QString readercode; // stored without the blanks at its ends
    QString name, sex, readerclass, readunit, readstatus, photo, memo;
    QDate paperdate, term;
    LoanRules rules;
    QString zhenghaolx, zhenghao, dizhi, email; // dzkx
};

// The outcome of a save.
struct ReaderSaveResult {
    enum Kind { Saved, Duplicate, Failed } kind = Saved;
    QString error; // Failed: the database's description
    bool ok() const { return kind == Saved; }
};

// Stored numbers and amounts as the boxes show them ("" for NULL; amounts
// in their shortest form, "0.1", "2").
QString numberText(const QVariant &v);
QString amountText(const QVariant &v);

// The thirteen rule columns of jycs and dzk as a select list (amounts in
// whole fen), and the rules read from a row at column `first` of it.
QString ruleSelectColumns(const Dialect &d);
LoanRuleTexts rulesAt(const QSqlQuery &q, int first);

// Reads and writes readers on an open connection.
class ReaderStore {
public:
    explicit ReaderStore(Connection &conn) : m_conn(conn) {}

    // The reader with this card number (compared exactly); nothing when no
    // row has it or the read failed (errorText() then says why).
    std::optional<ReaderView> load(const QString &readercode);

    // True when a reader has exactly this card number; false also when the
    // lookup failed (errorText()).
    bool exists(const QString &readercode);

    // The rules row of a reader type in jycs; nothing when the type has
    // none or the read failed.
    std::optional<LoanRuleTexts> typeRules(const QString &readerclass);

    // The names of the reader types and units, distinct, in the database's order.
    QStringList readerTypes();
    QStringList readerUnits();

    // Adds a reader with its dzkx row in one transaction: state, dates and
    // rules as given, no loans. Duplicate when the card number is taken.
    ReaderSaveResult add(const ReaderEntry &e);

    // Writes an existing reader under its card number: its personal data,
    // state, dates and rules, and its dzkx row (made when it has none). The
    // desks' counters (loans, reservations) are left as the desks keep them.
    // Failed when no reader has the number.
    ReaderSaveResult update(const ReaderEntry &e);

    // Writes an existing reader whose card number changes from oldCode to
    // e.readercode, carrying the new number into dzkx, fkk, jhsk, jhslsk and
    // yyk: all in one transaction, nothing changed on failure. Duplicate
    // when another reader has the new number.
    ReaderSaveResult changeNumber(const QString &oldCode, const ReaderEntry &e);

    QString errorText() const { return m_error; }

private:
    bool updateReader(const QString &where, const ReaderEntry &e, ReaderSaveResult *r);
    bool writeExtension(const QString &key, const ReaderEntry &e, bool moveKey, ReaderSaveResult *r);
    ReaderSaveResult failed();
    QStringList names(const QString &sql);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel::circulation
