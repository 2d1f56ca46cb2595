#pragma once
// Each reader's loans per year and month, kept by the database itself in
// dznjtj (readercode, nian, xiaoji = the year's loans, m1 … m12 = those of
// each month) from the loan tables jhsk and jhslsk by lending day
// (orderdate). Loans without a reader or a lending day are not counted.
// A loan counts in the year whose "yyyy-01-01" … next "yyyy-01-01" range
// holds its lending day as the database compares it (on SQLite, text that
// need not be a date), and in the month of the day's characters 6–7 on
// SQLite, of its date on PostgreSQL; a loan of a year whose month is none
// of 1 … 12 counts in the year alone.
#include <QString>

namespace korvel {

class Connection;

namespace loancounts {

// Makes the triggers that keep the counts on every insert, delete and
// change of a loan's reader or lending day (on PostgreSQL also after a
// truncation), and fills the counts from the loans.
bool create(Connection &c, QString *error);

// Counts the loans again: the counts of all readers are replaced by those
// of the loans as they stand. For whoever loads loans past the triggers.
bool refill(Connection &c, QString *error);

} // namespace loancounts
} // namespace korvel
