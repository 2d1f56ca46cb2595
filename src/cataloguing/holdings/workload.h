#pragma once
#include "common/money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace korvel {

class Connection;

// The cataloguing workload (编目工作量统计): the titles, copies and money of
// the copies added in a range of days, by one operator or by all. Copies
// that are now lost ("丢失") or written off ("注销") never count.
class Workload {
public:
    struct Figures {
        qint64 titles = 0;
        qint64 copies = 0;
        Money money;
    };

    // A date as typed into a date box: year, month and day separated by
    // "-" or "/" ("2003-01-05", "2003-1-5", "03-1-5"); nullopt for anything
    // else. A two-digit year is read 1930 to 2029.
    static std::optional<QDate> parseDate(const QString &text);
    // True when the first four characters of the text form a number (a
    // full year).
    static bool hasFullYear(const QString &text);

    // Counts the copies whose insertion time falls on the days from `from`
    // to `to` (from ≤ opertime < the day after `to`), by `operatorName`
    // when it is given. nullopt with *error when the statement fails.
    static std::optional<Figures> count(Connection &conn, const QDate &from, const QDate &to,
                                        const std::optional<QString> &operatorName, QString *error = nullptr);
};

} // namespace korvel
