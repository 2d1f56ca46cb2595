#pragma once
#include "common/querybuilder.h"

#include <QString>

namespace korvel::acquisitions {

// The acquisitions list protocol: a list form that the find form narrows
// and sorts. The find form puts the target's fixed clause in front of the
// user's condition and calls loadGridData with what it made, or with
// total_Where() when only an order was chosen; the target keeps what it
// last loaded for its prints and later searches. A WHERE text is empty or
// begins with " Where " and carries its values bound ("?"); an ORDER BY
// text is empty or begins with " Order By ".
class ListTarget {
public:
    virtual ~ListTarget() = default;

    // A fixed clause beginning " Where ", or empty (it binds no values).
    virtual QString fixture_Where() const = 0;
    // The WHERE text and values of the list as last loaded (empty before
    // the first load).
    virtual SqlWhere total_Where() const = 0;
    // The ORDER BY text of the list as last loaded.
    virtual QString orderby_String() const = 0;
    // Loads the list for the two texts and keeps them. False when the
    // statement failed; the list and both texts then stay as they were.
    virtual bool loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby) = 0;
};

// A target's fixed clause joined with a condition fragment (no keyword, as
// QueryBuilder makes it): the fixed clause alone, " Where " and the
// condition, or both joined by " And " with the condition in brackets.
SqlWhere withFixture(const QString &fixture, const SqlWhere &condition);

} // namespace korvel::acquisitions
