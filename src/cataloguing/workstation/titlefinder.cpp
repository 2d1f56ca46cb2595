#include "cataloguing/workstation/titlefinder.h"

#include "common/database.h"
#include "common/rowcursor.h"
#include "common/titleindex.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace korvel {

namespace {

// The column of zsk a text search looks in.
QString columnOf(TitleFinder::By by)
{
    return by == TitleFinder::By::Title    ? QStringLiteral("bookname")
           : by == TitleFinder::By::Series ? QStringLiteral("books")
                                           : QStringLiteral("author");
}

// The columns of a FoundTitle, in its order.
const QString kColumns = QStringLiteral("zsk.zskid, zsk.bookname, zsk.isbn");

FoundTitle titleOf(const QSqlQuery &q)
{
    return FoundTitle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

FoundTitle titleOf(const QVariantList &row)
{
    return FoundTitle{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
}

} // namespace

SqlWhere TitleFinder::statementAfter(const Dialect &d, By by, const QString &text, qint64 after, int limit)
{
    const bool first = after == kBeforeFirst;
    if (by != By::Isbn) {
        // The texts through the catalogue's fragment index, walked in id
        // order from after on.
        return titleindex::containsAfter(d, columnOf(by), text, kColumns,
                                         first ? std::nullopt : std::optional<qint64>(after), limit);
    }
    // By ISBN as the index on UPPER(isbn) spells it.
    SqlWhere w{QStringLiteral("UPPER(isbn) = UPPER(?)"), {text}};
    w.text = QStringLiteral("SELECT zskid, bookname, isbn FROM zsk WHERE (%1)%2 ORDER BY zskid LIMIT %3")
                 .arg(w.text, first ? QString() : QStringLiteral(" AND zskid > ?"))
                 .arg(qMax(1, limit));
    if (!first)
        w.values << after;
    return w;
}

bool TitleFinder::find(By by, const QString &text, QList<FoundTitle> *found)
{
    found->clear();
    qint64 after = kBeforeFirst;
    Rest rest;
    for (;;) {
        const qsizetype before = found->size();
        if (!findAfter(by, text, after, kBatch, found, &rest))
            return false;
        if (found->size() - before < kBatch)
            return true;
        after = found->last().id.toLongLong();
    }
}

bool TitleFinder::findAfter(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest)
{
    m_error.clear();
    if (rest && after != kBeforeFirst && by != By::Isbn)
        return readRest(by, text, after, limit, found, rest);
    if (by != By::Isbn) {
        // The texts through the catalogue's fragment index, however rare.
        if (titleindex::readAfter(m_conn, columnOf(by), text, kColumns,
                                  after == kBeforeFirst ? std::nullopt : std::optional<qint64>(after), limit,
                                  [found](const QVariantList &row) { *found << titleOf(row); }))
            return true;
        m_error = m_conn.errorText();
        return false;
    }
    const SqlWhere s = statementAfter(m_conn.dialect(), by, text, after, limit);
    QSqlQuery q;
    if (!titleindex::execFirstRows(m_conn, s.text, s.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next())
        *found << titleOf(q);
    return true;
}

bool TitleFinder::titles(const qint64 *ids, int count, QList<FoundTitle> *found)
{
    m_error.clear();
    found->clear();
    count = qBound(0, count, kPage);
    if (count == 0)
        return true;
    // Always kPage placeholders, so that one prepared statement serves every
    // read; the last id fills the rest.
    static const QString marks = QStringList(kPage, QStringLiteral("?")).join(QLatin1Char(','));
    QVariantList values;
    for (int i = 0; i < kPage; ++i)
        values << ids[qMin(i, count - 1)];
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM zsk WHERE zsk.zskid IN (%2)").arg(kColumns, marks), values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    QHash<qint64, FoundTitle> read;
    while (q.next())
        read.insert(q.value(0).toLongLong(), titleOf(q));
    for (int i = 0; i < count; ++i)
        *found << read.value(ids[i], FoundTitle{QString::number(ids[i]), QString(), QString()});
    return true;
}

bool TitleFinder::readRest(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest)
{
    qsizetype listed = 0;
    while (listed < limit) {
        while (!rest->ahead.isEmpty() && rest->ahead.first().id.toLongLong() <= after)
            rest->ahead.removeFirst();
        if (rest->ahead.isEmpty()) {
            if (!readAhead(by, text, after, rest))
                return false;
            if (rest->ahead.isEmpty())
                break;
            continue;
        }
        *found << rest->ahead.takeFirst();
        ++listed;
    }
    return true;
}

bool TitleFinder::readAhead(By by, const QString &text, qint64 after, Rest *rest)
{
    if (rest->end)
        return true;
    const Dialect &d = m_conn.dialect();
    const qint64 from = qMax(after, rest->walked);
    qsizetype read = 0;
    if (!d.isPostgres()) {
        // SQLite walks its index on from the last title read, as the first
        // batch did.
        const SqlWhere s = statementAfter(d, by, text, from, kAhead);
        QSqlQuery q;
        if (!titleindex::execFirstRows(m_conn, s.text, s.values, &q)) {
            m_error = m_conn.errorText();
            return false;
        }
        while (q.next()) {
            rest->ahead << titleOf(q);
            ++read;
        }
        // A read that found fewer than it asked for met the list's end.
        rest->end = read < kAhead;
    } else {
        if (!rest->cursor) {
            Connection own;
            const SqlWhere s = titleindex::containsAfter(d, columnOf(by), text, kColumns, from, 0);
            auto cursor = std::make_shared<RowCursor>();
            if (!own.open(m_conn.setting()) || !cursor->open(std::move(own), s.text, s.values)) {
                m_error = own.isOpen() || !cursor->errorText().isEmpty() ? cursor->errorText() : own.errorText();
                return false;
            }
            rest->cursor = cursor;
        }
        read = rest->cursor->read(kAhead, [rest](const QSqlQuery &q) { rest->ahead << titleOf(q); });
        if (!rest->cursor->errorText().isEmpty()) {
            // Read again from the last title read at the next call.
            m_error = rest->cursor->errorText();
            rest->cursor.reset();
            return false;
        }
        rest->end = !rest->cursor->isOpen();
        if (rest->end)
            rest->cursor.reset();
    }
    if (read > 0)
        rest->walked = rest->ahead.last().id.toLongLong();
    return true;
}

} // namespace korvel
