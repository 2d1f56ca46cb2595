#include "cataloguing/copycat/precataloguesearch.h"

#include "common/database.h"
#include "common/titleindex.h"

#include <QSqlQuery>
#include <functional>

namespace korvel {

QString PreCatalogueSearch::placeName(HitSource source)
{
    return source == HitSource::Catalogue ? QStringLiteral("总书库") : QStringLiteral("套录库");
}

namespace {

// The columns of a catalogue hit.
const QString kCatalogueColumns = QStringLiteral("zsk.zskid, zsk.bookname, zsk.isbn");

} // namespace

SqlWhere PreCatalogueSearch::catalogueStatement(const Dialect &d, By by, const QString &text,
                                                std::optional<qint64> after, int limit)
{
    if (by == By::Title)
        return titleindex::containsAfter(d, QStringLiteral("bookname"), text, kCatalogueColumns, after, qMax(1, limit));
    SqlWhere s{QStringLiteral("SELECT %1 FROM zsk WHERE UPPER(zsk.isbn) = UPPER(?)%2 ORDER BY zsk.zskid LIMIT %3")
                   .arg(kCatalogueColumns, after ? QStringLiteral(" AND zsk.zskid > ?") : QString())
                   .arg(qMax(1, limit)),
               {text}};
    if (after)
        s.values << *after;
    return s;
}

SqlWhere PreCatalogueSearch::storeStatement(const Dialect &d, By by, const QString &text, std::optional<qint64> after,
                                            int limit)
{
    const SqlWhere store = by == By::Isbn ? SqlWhere{QStringLiteral("UPPER(isbn) = UPPER(?)"), {text}}
                                          : titleindex::holds(d, QStringLiteral("bookname"), text);
    SqlWhere s{QStringLiteral("SELECT zskid, bookname, isbn FROM taolutable WHERE (%1)%2 ORDER BY zskid LIMIT %3")
                   .arg(store.text, after ? QStringLiteral(" AND zskid > ?") : QString())
                   .arg(qMax(1, limit)),
               store.values};
    if (after)
        s.values << *after;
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
    limit = qMax(1, limit);
    const auto take = [hits](HitSource source, const QVariantList &row) {
        CatalogueHit hit;
        hit.source = source;
        hit.id = row.value(0).toInt();
        hit.title = row.value(1).toString();
        hit.isbn = row.value(2).toString();
        hit.place = placeName(source);
        *hits << hit;
    };
    const auto run = [this](const SqlWhere &s, const std::function<void(const QVariantList &)> &each) {
        QSqlQuery q;
        if (!titleindex::execFirstRows(m_conn, s.text, s.values, &q)) {
            m_error = m_conn.errorText();
            return false;
        }
        while (q.next())
            each({q.value(0), q.value(1), q.value(2)});
        return true;
    };
    // The catalogue's hits while the last one shown was one of them (or
    // none was), those after it by id; then the copy store's, after the
    // last one shown when it was one of them, each side read a batch at
    // the most.
    const qsizetype before = hits->size();
    if (!after || after->source == HitSource::Catalogue) {
        const std::optional<qint64> from = after ? std::optional<qint64>(after->id) : std::nullopt;
        const auto catalogue = [&](const QVariantList &row) { take(HitSource::Catalogue, row); };
        const bool ok = by == By::Title
                            ? titleindex::readAfter(m_conn, QStringLiteral("bookname"), text, kCatalogueColumns, from, limit,
                                                    catalogue)
                            : run(catalogueStatement(m_conn.dialect(), by, text, from, limit), catalogue);
        if (!ok) {
            if (m_error.isEmpty())
                m_error = m_conn.errorText();
            return false;
        }
    }
    const int rest = limit - int(hits->size() - before);
    if (!withCopyStore || rest <= 0)
        return true;
    const std::optional<qint64> from =
        after && after->source == HitSource::CopyStore ? std::optional<qint64>(after->id) : std::nullopt;
    return run(storeStatement(m_conn.dialect(), by, text, from, rest),
               [&](const QVariantList &row) { take(HitSource::CopyStore, row); });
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
