#pragma once
#include "circulation/statistics/circstats.h"

namespace korvel::circulation {

// The five groupings of the traffic counts: per reader, reader unit,
// reader type, title or copy.
enum class TrafficGrouping { Reader, Unit, Type, Title, Copy };

// The traffic counts of LtCountFrm: loans (JHK, by lending day) and
// returns (jhslsk, by day of return) counted side by side per key of the
// grouping, every key listed once, a count without rows NULL. The range
// is whole days, bound; the condition bracketed.
class TrafficCounts {
public:
    static ConditionFields conditionFields(TrafficGrouping g);
    // The first column's caption, which the report shows over the keys.
    static QString title(TrafficGrouping g);
    // Columns ItemKey, JsCount, HsCount. The reader grouping shows card
    // number and name, so two readers of one name stay apart.
    static StatSql statement(const Dialect &d, TrafficGrouping g, const std::optional<DayRange> &range,
                             const SqlWhere &where);
    // "流通情况统计表" under the grouping's title; window caption "流通统计".
    static Report report(TrafficGrouping g);
};

} // namespace korvel::circulation
