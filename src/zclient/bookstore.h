#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace korvel {
class Connection;
}

namespace korvel::zclient {

// One row of the temporary store `book`: a fetched record with the four
// values the lists show.
struct BookRow {
    QString bookname;  // 200 $a
    QString author;    // 200 $f
    QString isbn;      // 010 $a
    QString publisher; // 210 $c
    QString marc;      // the whole rendered record
};

// A condition on `book` as the query form builds it: the text the user's
// terms make (each value quoted by SqlQuote), and the same condition with
// "?" for each value and the values apart, which is what runs.
struct StoreCondition {
    QString text;
    QString sql;
    QVariantList values;
    bool isEmpty() const { return text.isEmpty(); }
};

// madeQuery.BuildCondition: the rows title, ISBN, statement of
// responsibility and publisher (fields 0 to 3, each skipped when empty once
// trimmed); connectors[i] ("And | 并且" or "Or  | 或者") joins field i + 1 to
// everything before it, grouped from the left.
StoreCondition madeQueryCondition(const QStringList &fields, const QStringList &connectors);

// The statements of the temporary store, on the caller's open connection.
// Failures answer false with errorText().
class BookStore {
public:
    explicit BookStore(Connection &conn) : m_conn(conn) {}

    // One row more; nothing guards against storing a record twice.
    bool insert(const BookRow &row);
    // The rows that satisfy condition (all rows for an empty one), in the
    // store's own order.
    bool select(const StoreCondition &condition, QList<BookRow> *rows);
    // Empties `book`; `server` is never touched.
    bool clear();

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel::zclient
