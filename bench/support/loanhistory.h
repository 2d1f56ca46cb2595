#pragma once
// The loan history at the scale of the circulation statistics, on top of
// the generated catalogue and circulation tables (support/circulation.h):
// readers up to 5/3 a title and returned loans (jhslsk) up to 50/3 a
// title — 500,000 readers and 5,000,000 history rows at 300,000 titles —
// lent between firstDay() and the circulation tables' today, over the
// units and reader types listed in dzdw and dzlx. Reader i is
// loans::readerCode(i) for every i up to readers().
#include "support/benchdb.h"

#include <QDate>

namespace korvel::bench::history {

qint64 readers(qint64 titles);
qint64 historyRows(qint64 titles);
// The first lending day of the added history.
QDate firstDay();
// The units the added readers belong to (dzdw holds these and the
// circulation tables' own).
QStringList units();

// The circulation fillers followed by the history's own.
QList<TableFiller> fillers();

} // namespace korvel::bench::history
