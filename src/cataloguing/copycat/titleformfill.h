#pragma once
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace korvel {

class Connection;
namespace zoom {
struct Marc21Values;
}

// What one hand-over of the pre-cataloguing search writes into the
// title-and-copies form. Only what is set here is written; every other
// field keeps its text. The copy grid is always reset to one empty copy row
// (lendable "是", status "库本").
struct TitleFormFill {
    QMap<int, QString> fields;    // txtZSK(i), i 0 to 20
    QMap<int, QString> combos;    // the entry text of Combo2(i), i 0 to 3
    std::optional<QVariant> mark; // a stored fzqfh to show in comQFH and Text2
    bool clearMarkText = false;   // Text2 emptied, the separator kept
    QString doStatus;             // "N", "C" or "W"
    std::optional<int> nowZskid;  // set when the fill names the title in hand
};

// Builds the fills of the title-and-copies form from the database: a blank
// new title, a new title copied from the main catalogue or the
// copy-cataloguing store, more copies of a catalogued title, or a further
// volume of one. Each fill takes the title with the first of its copies
// that are neither lost nor written off (by barcode); a title without such
// a copy gives an empty price. Works on the caller's open connection.
class TitleFormFiller {
public:
    // How a database fill went.
    enum class Result { Filled, NotFound, Failed };

    explicit TitleFormFiller(Connection &conn) : m_conn(conn) {}

    // 新书: a blank new title ("N"): every field and entry emptied, control
    // number "New", the operator as cataloguer, serverDate as catalogue date,
    // the search text in the title (byTitle) or the ISBN field, one copy.
    static TitleFormFill blank(bool byTitle, const QString &text, const QString &operatorName,
                               const QDate &serverDate);

    // 套录 on a local row: a new title ("N") from the main catalogue (source
    // 0) or the copy-cataloguing store (any other source). Book number,
    // author number, note and language stay empty; the separator is kept.
    Result fromLocal(int source, int id, const QString &operatorName, const QDate &serverDate,
                     TitleFormFill *fill);

    // 复本: more copies ("C") of the catalogued title id, which becomes the
    // title in hand; its fields, cataloguer, catalogue date and mark.
    Result forCopies(int id, TitleFormFill *fill);

    // 多卷书套录: a further volume ("W") of the catalogued title id: its
    // fields, catalogue date and mark, "New" and the operator as cataloguer,
    // no title in hand (0).
    Result forVolume(int id, const QString &operatorName, TitleFormFill *fill);

    // 套录 on a remote CNMARC row: a new title ("N") from an ISO 2709 record
    // (the converted rendered record). Every title field and entry is
    // emptied first (the copy location and the separator are kept), so
    // nothing of the title shown before stays; the fields then take their
    // subfields (200$a title, 200$f author, 010$a ISBN, 210$a/$c/$d place,
    // publisher and date, 690$a class, 606$a subject, 225$a/$f series, 300$a
    // note, 205$a edition, 215$a/$e/$d pages, appendix and size, 101$a
    // language), the price from 010$d (remotePrice), and 文献类型 "图书" when
    // the library's document types (documentTypes) hold it, else empty.
    static TitleFormFill fromRemote(const QString &record, const QString &operatorName, const QDate &serverDate,
                                    const QStringList &documentTypes);
    // 套录 on a remote MARC 21 row: the same new title from the record's
    // MARC 21 values (zoom::marc21Values: 245$a title, 100/110/111$a author,
    // 020$a ISBN and $c price, 260/264 place, publisher and date, 084/082/050
    // class, 650$a subject, 490$a series, 500$a note, 250$a edition, 300
    // $a/$e/$c pages, appendix and size, 008 language); MARC 21 has no
    // series statement of responsibility, which stays empty.
    static TitleFormFill fromMarc21(const zoom::Marc21Values &record, const QString &operatorName,
                                    const QDate &serverDate, const QStringList &documentTypes);

    // The price of a remote record's 010$d: the first rest of the text, from
    // its first character on, that reads as a number, in its shortest form
    // ("CNY25.00" 25, "CNY12.50" 12.5); "0" when no rest does.
    static QString remotePrice(const QString &text);

    // A price as the price field shows it: its shortest form ("25", "12.5");
    // empty for Null.
    static QString priceText(const QVariant &price);

    QString errorText() const { return m_error; }

private:
    Result readCatalogued(int id, QVariantList *values);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
