#pragma once
#include "common/money.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::recordfiles {

// One row of the copy-cataloguing store taoluTable as a record fills it.
struct TaoluRow {
    QString bookname, author, edition, isbn, pubplace, publisher, pubdate;
    int pages = 0;
    QString classcode, books, booksauthor, measure, docclass, ztc, appendix, lagclass;
    Money price;
    QString marc;
};

// The document type of a leader's position 06 ("a" → "文字资料印刷品"; an
// unknown code → "").
QString docClassOf(char typeOfRecord);

// The columns of taoluTable from one ISO 2709 record (bytes in the encoding
// it declares, marc::recordEncoding: GBK, or UTF-8 for 100 $a "50"): 200 $a
// and $f, 205 $a, 010 $a and $d, 210 $a $c $d, 215 $a $d $e, 225 $a $f,
// 606 $a, 101 $a, 690 $a, each text column the first non-empty value in
// directory order cut to its width in characters (in 101, 205, 606 and 690
// only each field's first $a counts); pages the digit run of the last
// 215 $a (0 when none or over 32767); price the first amount of the last
// 010 $d with at most two decimals ("CNY25.80" → 25.80; none → 0); docclass
// from leader position 06; marc the whole record decoded in its encoding
// (lengths still count its bytes: marc::recordBytesOfText). Nullopt when the
// directory is not a whole number of 12-byte entries.
std::optional<TaoluRow> taoluRowOf(QByteArrayView record);

// The widths the columns are cut to, in characters.
int taoluCut(const char *column);

// Stores records in taoluTable: one bound INSERT per record, no duplicate
// check (a record stored twice is two rows). The store holds CNMARC records,
// whose columns taoluRowOf fills by CNMARC's tags: a MARC 21 record
// (marc::recordFormat), whose 010 is an LCCN and whose 210 an abbreviated
// title, is refused and not stored, so that no column takes another field's
// meaning.
class TaoluStore {
public:
    enum class Outcome { Stored, Empty, BadDirectory, NotCnmarc, InsertFailed };

    explicit TaoluStore(Connection &conn) : m_conn(conn) {}

    // Stores one record; reason holds why a MARC 21 record was refused, or
    // the database's text of a failed insert.
    Outcome importRecord(QByteArrayView record, QString *reason = nullptr);

    static const QString &insertStatement();

private:
    Connection &m_conn;
};

} // namespace korvel::recordfiles
