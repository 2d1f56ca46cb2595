#include "cataloguing/copycat/precataloguesearch.h"

#include "common/database.h"
#include "common/titleindex.h"

#include <QSqlQuery>
#include <optional>

namespace korvel {

QString PreCatalogueSearch::placeName(HitSource source)
{
    return source == HitSource::Catalogue ? QStringLiteral("总书库") : QStringLiteral("套录库");
}

SqlWhere PreCatalogueSearch::statement(const Dialect &d, By by, const QString &text, bool withCopyStore,
                                       const CatalogueHit *after, int limit)
{
    const int n = qMax(1, limit);
    // The catalogue's hits while the last one shown was one of them (or
    // none was), those after it by id: by ISBN as the index on UPPER(isbn)
    // spells it, by title through the catalogue's fragment index, walked in
    // id order from there (never every hit gathered first). Each side reads
    // no more than a batch; the catalogue's come first.
    const bool catalogue = !after || after->source == HitSource::Catalogue;
    const std::optional<qint64> afterId = after ? std::optional<qint64>(after->id) : std::nullopt;
    SqlWhere s;
    if (catalogue && by == By::Isbn) {
        s = {QStringLiteral("SELECT 0 AS itype, zskid, bookname, isbn FROM zsk WHERE UPPER(isbn) = UPPER(?)%1 "
                            "ORDER BY zskid LIMIT %2")
                 .arg(after ? QStringLiteral(" AND zskid > ?") : QString())
                 .arg(n),
             {text}};
        if (after)
            s.values << after->id;
    } else if (catalogue) {
        s = titleindex::containsAfter(d, QStringLiteral("bookname"), text,
                                      QStringLiteral("0 AS itype, zsk.zskid AS zskid, zsk.bookname AS bookname, zsk.isbn AS isbn"),
                                      afterId, n);
    }
    if (!catalogue || withCopyStore) {
        // The copy store's after the last one shown when it was one of them, else all.
        const SqlWhere store = by == By::Isbn ? SqlWhere{QStringLiteral("UPPER(isbn) = UPPER(?)"), {text}}
                                              : titleindex::holds(d, QStringLiteral("bookname"), text);
        SqlWhere rest{QStringLiteral("SELECT 1 AS itype, zskid, bookname, isbn FROM taolutable WHERE (%1)%2 ORDER BY zskid LIMIT %3")
                          .arg(store.text, catalogue ? QString() : QStringLiteral(" AND zskid > ?"))
                          .arg(n),
                      store.values};
        if (!catalogue)
            rest.values << after->id;
        if (!catalogue || !withCopyStore)
            return rest;
        s = {QStringLiteral("SELECT * FROM (%1) AS catalogue UNION ALL SELECT * FROM (%2) AS store ORDER BY itype, zskid LIMIT %3")
                 .arg(s.text, rest.text)
                 .arg(n),
             s.values + rest.values};
    }
    return s;
}

bool PreCatalogueSearch::search(By by, const QString &text, bool withCopyStore, QList<CatalogueHit> *hits)
{
    hits->clear();
    for (;;) {
        const qsizetype before = hits->size();
        const CatalogueHit last = hits->isEmpty() ? CatalogueHit() : hits->last();
        if (!searchAfter(by, text, withCopyStore, hits->isEmpty() ? nullptr : &last, kBatch, hits))
            return false;
        if (hits->size() - before < kBatch)
            return true;
    }
}

bool PreCatalogueSearch::searchAfter(By by, const QString &text, bool withCopyStore, const CatalogueHit *after,
                                     int limit, QList<CatalogueHit> *hits)
{
    m_error.clear();
    const SqlWhere s = statement(m_conn.dialect(), by, text, withCopyStore, after, limit);
    QSqlQuery q;
    if (!titleindex::execFirstRows(m_conn, s.text, s.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next()) {
        CatalogueHit hit;
        hit.source = q.value(0).toInt() == 0 ? HitSource::Catalogue : HitSource::CopyStore;
        hit.id = q.value(1).toInt();
        hit.title = q.value(2).toString();
        hit.isbn = q.value(3).toString();
        hit.place = placeName(hit.source);
        *hits << hit;
    }
    return true;
}

QString PreCatalogueSearch::titleDetailText(int id)
{
    m_error.clear();
    static const char *const columns[][2] = {
        {"bookname", "书    名"},  {"author", "作    者"},    {"publisher", "出 版 者"},
        {"ztc", "主 题 词"},       {"classcode", "分 类 号"}, {"catatime", "入库日期"},
        {"docclass", "文献类型"},  {"pubdate", "出版日期"},   {"books", "丛 书 名"},
        {"booksauthor", "丛书作者"}, {"edition", "版    本"}, {"pubplace", "出 版 地"},
        {"pages", "页    数"},     {"authorcode", "作 者 号"}, {"lagclass", "语    种"}};
    QStringList names;
    for (const auto &c : columns)
        names << QString::fromLatin1(c[0]);
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM zsk WHERE zskid = ?").arg(names.join(QLatin1Char(','))), {id},
                     &q)) {
        m_error = m_conn.errorText();
        return QString();
    }
    if (!q.next())
        return QString();
    QStringList lines;
    for (int i = 0; i < names.size(); ++i) {
        const QVariant v = q.value(i);
        QString shown;
        if (!v.isNull()) {
            if (names[i] == QLatin1String("catatime")) {
                const QDate d = toDate(v);
                shown = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
            } else {
                shown = v.toString();
            }
        }
        lines << QString::fromUtf8(columns[i][1]) + QLatin1Char(':') + shown;
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace korvel
