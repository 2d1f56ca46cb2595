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

    // The titles found, ordered by id, into *found. False on a failed read
    // with errorText().
    bool find(By by, const QString &text, QList<FoundTitle> *found);

    // The statement find() runs for text (in text) with its values.
    static SqlWhere statement(const Dialect &dialect, By by, const QString &text);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
