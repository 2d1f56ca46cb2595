#pragma once
#include "common/dialect.h"
#include "common/querybuilder.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace korvel::circulation {

// What the statistics windows make of a typed date. Only the explicit
// forms yyyy-M-d and yyyy/M/d are dates; a date a calendar could read with
// a short year (03-01-01, 5/1/2003, 1-5) asks for the full form.
struct StatDate {
    enum Kind { Empty, Valid, ShortYear, NotDate };
    Kind kind = Empty;
    QDate date; // set when Valid
};

// The date of a range box (the statistics window, the fine statistics and
// the traffic counts): blanks at both ends ignored.
StatDate readStatDate(const QString &text);

// The date of a ranking box: exactly ten characters, four digits first
// (yyyy-MM-dd or yyyy/MM/dd); a shorter text asks for the full form.
StatDate readRankingDate(const QString &text);

// The messages of the range boxes: an empty box or no date, and a date
// with a short year. Empty for a valid date.
QString rangeDateMessage(StatDate::Kind kind);
// The messages of the ranking boxes (no message for an empty box, which
// stops the action silently).
QString rankingDateMessage(StatDate::Kind kind);

// Whole days from first to last: a value lies in the range when
// first <= value < the day after last, so a time of day never cuts the
// last day short and text dates compare as dates on SQLite.
struct DayRange {
    QDate first;
    QDate last;
    bool isValid() const { return first.isValid() && last.isValid(); }
    // "<column> >= ? AND <column> < ?" with its two values.
    SqlWhere clause(const Dialect &d, const QString &column) const;
    QVariantList values(const Dialect &d) const;
};

// Joins condition texts with " And ", leaving out empty ones; the values
// follow in the same order.
SqlWhere andJoin(std::initializer_list<SqlWhere> parts);
// "(" + text + ")", or nothing for an empty condition.
SqlWhere bracketed(const SqlWhere &w);

} // namespace korvel::circulation
