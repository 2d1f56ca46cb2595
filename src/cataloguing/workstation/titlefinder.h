#pragma once
#include "common/querybuilder.h"

#include <QList>
#include <QString>

namespace korvel {

class Connection;
class Dialect;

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
    // The titles of a list far apart read at a time on PostgreSQL: each
    // read goes through the whole index, so a list of up to this many costs
    // one read (about 20 MB of titles).
    static constexpr int kHeld = kAhead * 50;
    // The rest of a list read on after its first batch, kept by whoever
    // reads the list from one batch to the next (a new search starts with a
    // new one). SQLite walks its index on from the last title read, kAhead
    // titles at a time, each checked as it stands then (a title deleted or
    // changed before is left out). On PostgreSQL the walk of the ids that
    // finds a short fragment checks the fragment's pieces of every title it
    // lists, which costs each batch far more than its share of the whole
    // read, so:
    // - where the first batch found its titles close together (dense), the
    //   ids are walked on from the last title read, kAhead at a time, each
    //   title checked by the LIKE alone as it stands then;
    // - else the titles of the rest are read through the index, up to
    //   held of them in one statement, and listed as they stood at that
    //   read (a title deleted or changed after it is listed as it was read;
    //   one added after it is not listed; a new search lists them).
    struct Rest {
        bool dense = false;
        QList<FoundTitle> ahead;   // read, not yet handed out
        qint64 walked = kBeforeFirst;  // the last id read
        bool end = false;          // a read met the list's end
        int held = kHeld;          // PostgreSQL: the titles far apart read at a time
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
    // with after unless it is kBeforeFirst.
    static SqlWhere statementAfter(const Dialect &dialect, By by, const QString &text, qint64 after, int limit);

    QString errorText() const { return m_error; }

private:
    bool readRest(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest);
    bool readAhead(By by, const QString &text, qint64 after, Rest *rest);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
