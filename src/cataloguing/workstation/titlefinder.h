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
    // The rest of a list read on after its first batch, kept by whoever
    // reads the list from one batch to the next (a new search starts with a
    // new one). On PostgreSQL a walk of the ids that finds a frequent short
    // fragment costs each batch far more than its share of the whole read,
    // so the rest's ids are read once through the index, and each batch
    // reads the titles of its ids, checked again against the text (a title
    // deleted or changed since is left out and the batch reads on). Titles
    // added after that read are not listed; a new search lists them.
    struct Rest {
        bool read = false;
        QList<qint64> ids;
        qsizetype next = 0;
    };
    bool findAfter(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found,
                   Rest *rest = nullptr);

    // The statement of findAfter() (in text) with its values, which end
    // with after unless it is kBeforeFirst.
    static SqlWhere statementAfter(const Dialect &dialect, By by, const QString &text, qint64 after, int limit);

    QString errorText() const { return m_error; }

private:
    bool readRest(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
