#pragma once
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

    QString errorText() const { return m_error; }

private:
    QString m_error;
};

} // namespace korvel
