#pragma once
#include "cataloguing/workstation/titlecatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace korvel {

class Connection;

// An accepted order (cgk) as cataloguing takes it over: its values, and the
// stored title it matches, if any. A title matches when its title equals
// the order's, its ISBN equals the order's when the order has one, and it
// has at least one copy that is neither lost nor written off.
class OrderLoad {
public:
    // The order columns read, in order.
    static QStringList orderColumns();

    struct Loaded {
        bool found = false;      // the order exists
        QVariantList order;      // orderColumns() order; nulls kept
        int titleId = 0;         // the matching title, 0 when none
        QVariantList title;      // TitleCatalogue::titleColumns() order when matched
    };

    // Reads the order `orderId` and looks for its title. False when a read
    // failed (see errorText()).
    bool read(Connection &conn, int orderId, Loaded *out);

    // The copy rows the order brings into the copy grid: as many as its
    // copy count (rounded; none for a count below 1 or none), each with the
    // order's price as money ("0.00" without a price), lendable "是" and on
    // the shelf ("库本").
    static QList<CopyRow> orderedCopies(const Loaded &order);

    QString errorText() const { return m_error; }

private:
    QString m_error;
};

} // namespace korvel
