#pragma once
#include "common/querybuilder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

namespace circulation {

// The two column layouts of a title result: the full one (title lookup,
// recommended books) and the short one of the reservation form, whose call
// number carries the distinguishing mark.
enum class TitleLayout { Full, Short };

// The title lookup shared by the title lookup window, the reservation form
// and the recommended-books list: the title search, the advanced query of
// the query-condition dialog and a title's copy list. Each row is a list
// of texts in the layout's column order, the title id first.
class TitleLookup {
public:
    explicit TitleLookup(Connection &conn) : m_conn(conn) {}

    // Titles whose name holds the text or whose call number begins with it,
    // each once, without regard to letter case; "%" and "_" keep their
    // pattern meaning. An empty text lists every title.
    bool searchTitles(const QString &text, TitleLayout layout, QList<QStringList> *rows);
    // The full layout under the query-condition dialog's condition and order.
    bool loadData(const SqlWhere &where, const QString &orderby, QList<QStringList> *rows);
    // A title's copies that are neither lost nor written off: title id,
    // barcode, location, state.
    bool loadCopies(qint64 titleId, QList<QStringList> *rows);

    // The twelve fields the query-condition dialog offers over titles.
    static const QString &queryFields();
    static const QString &queryCaptions();
    static const QString &queryTypes();

    // The call number classcode/zch, with the mark (a missing one counting
    // as "") when withMark; NULL when the class or the book number is.
    static QString callNumber(const QString &alias, bool withMark);

    QString errorText() const { return m_error; }

private:
    bool read(const QString &sql, const QVariantList &values, int columns, QList<QStringList> *rows);

    Connection &m_conn;
    QString m_error;
};

} // namespace circulation
} // namespace korvel
