#pragma once
// The generated circulation tables on top of the catalogue: readers (dzk,
// half as many as titles), a current loan (jhsk) for every copy the
// catalogue marks lent, five history rows (jhslsk) a title and 40 holiday
// periods in global. Reader i is readerCode(i); loan j goes to reader
// j % readers + 1, so the counts in dzk match the loans.
#include "support/benchdb.h"

namespace korvel::bench::loans {

qint64 readers(qint64 titles);
QString readerCode(qint64 i);
// The day the generated loans are measured against.
QDate today();

QList<TableFiller> fillers();

} // namespace korvel::bench::loans
