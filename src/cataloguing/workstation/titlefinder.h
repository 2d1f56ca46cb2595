#pragma once
#include "common/querybuilder.h"

#include <QList>
#include <QString>
#include <memory>

namespace korvel {

class Connection;
class Dialect;
class RowCursor;

// One title the finder lists.
struct FoundTitle {
    QString id;       // zsk.zskid as text
    QString title;    // zsk.bookname
    QString isbn;     // zsk.isbn
};

// The search of the title finder: catalogued titles by ISBN (equal, letter
// case ignored) or by a text contained in the title, series title or author
// (letter case ignored; % and _ keep their wildcard meaning). The search
// text is bound, never part of the statement.
class TitleFinder {
public:
    enum class By { Isbn = 0, Title = 1, Series = 2, Author = 3 };

    explicit TitleFinder(Connection &conn) : m_conn(conn) {}

    // Every title found, ordered by id, into *found (findAfter() batch
    // after batch). False on a failed read with errorText().
    bool find(By by, const QString &text, QList<FoundTitle> *found);

    // The titles the finder's list reads at a time.
    static constexpr int kBatch = 200;
    // Appends the next titles found, up to limit of them, after the one
    // with the id after (kBeforeFirst for the first), in id order: the list
    // shows its first rows at once and reads on as it is scrolled. False on
    // a failed read with errorText().
    static constexpr qint64 kBeforeFirst = -2147483647 - 1;
    // The titles read at a time: ten batches, so that a list read to its
    // end costs a tenth of the statements.
    static constexpr int kAhead = kBatch * 10;
    // The rest of a list read on after its first batch, kept by whoever
    // reads the list from one batch to the next (a new search starts with a
    // new one). SQLite walks its index on from the last title read, kAhead
    // titles at a time, each checked as it stands then (a title deleted or
    // changed before is left out). PostgreSQL reads the rest after the
    // first batch as one statement, planned for the whole rest (as the
    // list read whole is: its titles gathered through the index and sorted,
    // or the ids walked), read as it comes kAhead titles at a time on a
    // connection of its own that the rest keeps until its last title or
    // its end; the titles are listed as they stood when it started (a title
    // deleted or changed later is listed as it was; one added later is
    // not; a new search lists them).
    struct Rest {
        QList<FoundTitle> ahead;   // read, not yet handed out
        qint64 walked = kBeforeFirst;  // the last id read
        bool end = false;          // a read met the list's end
        std::shared_ptr<RowCursor> cursor;  // PostgreSQL: the rest's statement
    };
    bool findAfter(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found,
                   Rest *rest = nullptr);

    // The titles of count ids (at most kPage), in the ids' order, into
    // *found: those shown again after the list dropped them. A title gone
    // gives its id with an empty title and ISBN. False on a failed read
    // with errorText().
    static constexpr int kPage = 64;
    bool titles(const qint64 *ids, int count, QList<FoundTitle> *found);

    // The statement of findAfter() (in text) with its values, which end
    // with after unless it is kBeforeFirst: by text, the one through the
    // fragment index (on PostgreSQL after a walk of the next ids found
    // fewer than limit titles, titleindex::readAfter).
    static SqlWhere statementAfter(const Dialect &dialect, By by, const QString &text, qint64 after, int limit);

    QString errorText() const { return m_error; }

private:
    bool readRest(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest);
    bool readAhead(By by, const QString &text, qint64 after, Rest *rest);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
