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
    bool findAfter(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found);

    // The statement of findAfter() (in text) with its values, which end
    // with after unless it is kBeforeFirst.
    static SqlWhere statementAfter(const Dialect &dialect, By by, const QString &text, qint64 after, int limit);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
