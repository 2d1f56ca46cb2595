#pragma once
// The generated catalogue: titles (zsk), ~3 copies each (sck), the class
// counters (zchaotable), the copy store (taoluTable), the locations (czk)
// and the title-id counter in global. Every value is a function of the
// seed and the title id, so benchmarks can name stored ISBNs, titles and
// authors without reading them.
#include "support/benchdb.h"

namespace korvel::bench::catalogue {

// The class that holds 5.6 % of all titles (56,000 at 1,000,000).
QString busyClass();
QString classOf(quint64 seed, qint64 id);
// The title's ISBN as typed, hyphenated; empty for ~3 % of titles, and
// ~5 % share the ISBN of a title a few ids before.
QString isbnOf(quint64 seed, qint64 id);
// The ISBN that title `id` would have if it had one of its own.
QString ownIsbn(qint64 id);
QString titleOf(quint64 seed, qint64 id);
QString authorOf(quint64 seed, qint64 id);
// Two words of a title: a phrase about titles / 2,400 titles contain.
QString phraseOf(quint64 seed, qint64 id);
int copiesOf(quint64 seed, qint64 id);

// Copy-store rows at this size (50,000 at 1,000,000).
qint64 copyStoreRows(qint64 titles);

QList<TableFiller> fillers();

} // namespace korvel::bench::catalogue
