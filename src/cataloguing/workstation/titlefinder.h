#pragma once
#include "common/querybuilder.h"

#include <QList>
#include <QString>

class QSqlQuery;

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
    // The rest of a list read on after its first batch, kept by whoever
    // reads the list from one batch to the next (a new search starts with a
    // new one). It is read kAhead titles at a time, each checked as it
    // stands then (a title deleted or changed before is left out). SQLite
    // walks its index on from the last title read. On PostgreSQL the walk
    // of the ids that finds a short fragment checks the fragment's pieces
    // of every title it lists, which costs each batch far more than its
    // share of the whole read, so the titles are checked by the LIKE alone:
    // - where the first batch found its titles close together (dense), by
    //   walking the ids on from the last title read;
    // - else through the ids of the rest, read once through the index
    //   (titles added after that read are not listed; a new search lists
    //   them), kAhead ids at a time.
    struct Rest {
        bool dense = false;
        bool read = false;         // the ids of the rest are read
        QList<qint64> ids;
        qsizetype next = 0;        // the first id not yet read by key
        QList<FoundTitle> ahead;   // read, not yet handed out
        qint64 walked = kBeforeFirst;  // a walk: the last id read
        bool end = false;          // a walk met the list's end
    };
    // The titles read at a time: ten batches, so that a list read to its
    // end costs a tenth of the statements.
    static constexpr int kAhead = kBatch * 10;
    bool findAfter(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found,
                   Rest *rest = nullptr);

    // The statement of findAfter() (in text) with its values, which end
    // with after unless it is kBeforeFirst.
    static SqlWhere statementAfter(const Dialect &dialect, By by, const QString &text, qint64 after, int limit);

    QString errorText() const { return m_error; }

private:
    bool readRest(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest);
    bool readAhead(By by, const QString &text, qint64 after, Rest *rest);
    static bool takeAhead(QSqlQuery &q, Rest *rest);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
