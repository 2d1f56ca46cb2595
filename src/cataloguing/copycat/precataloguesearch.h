#pragma once
#include "common/querybuilder.h"

#include <QList>
#include <QString>
#include <optional>

namespace korvel {

class Connection;
class Dialect;

// Where a hit of the pre-cataloguing search comes from.
enum class HitSource { Catalogue = 0, CopyStore = 1 };

// One row of the pre-cataloguing search's result list.
struct CatalogueHit {
    HitSource source = HitSource::Catalogue;
    int id = 0;          // zsk.zskid or taolutable.zskid
    QString title;       // bookname
    QString isbn;
    QString place;       // "总书库" or "套录库"
};

// The local side of the look-up before cataloguing: the main catalogue zsk
// and, when asked, the copy-cataloguing store taolutable, by ISBN (exact,
// the ISBN's check character in either case) or by a part of the title
// (case-insensitive; % and _ typed by the user act as wildcards). Works on
// the caller's open connection; failures are reported through the result
// and errorText().
class PreCatalogueSearch {
public:
    enum class By { Isbn, Title };

    explicit PreCatalogueSearch(Connection &conn) : m_conn(conn) {}

    // The hits of text: every main-catalogue row (by id) before every
    // copy-store row (by id). *hits is emptied first. False when the
    // statement failed.
    bool search(By by, const QString &text, bool withCopyStore, QList<CatalogueHit> *hits);

    // The hits the result list reads at a time.
    static constexpr int kBatch = 200;
    // Appends the next hits, up to limit of them, after the hit after (none
    // for the first), in the order of search(): the list shows its first
    // rows at once and reads on as it is scrolled. False when the
    // statement failed.
    bool searchAfter(By by, const QString &text, bool withCopyStore, const CatalogueHit *after, int limit,
                     QList<CatalogueHit> *hits);

    // The statements of searchAfter() for text (in text) with their values:
    // the catalogue's hits after the id after (all without it), by ISBN
    // through the index on UPPER(isbn), by title through the fragment index
    // (titleindex::readAfter: on PostgreSQL after a walk of the next ids
    // found fewer than limit); and the copy store's, columns itype (1),
    // zskid, bookname, isbn.
    static SqlWhere catalogueStatement(const Dialect &dialect, By by, const QString &text,
                                       std::optional<qint64> after, int limit);
    static SqlWhere storeStatement(const Dialect &dialect, By by, const QString &text, std::optional<qint64> after,
                                   int limit);

    // The detail lines of a catalogued title as the result list's tooltip
    // shows them ("书    名:…" CR LF "作    者:…" …); an empty text when the
    // title is not stored or the read failed.
    QString titleDetailText(int id);

    // "总书库" / "套录库".
    static QString placeName(HitSource source);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
