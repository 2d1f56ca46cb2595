#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace korvel {

class Connection;

// The orders that acquisitions has accepted and cataloguing has not yet
// handled: the rows of cgk with status 1.
class AcceptedOrders {
public:
    struct Order {
        int cgkid = 0;
        QString batch;
        QString zdcode;
        QString isbn;
        QString bookname;
        QString bookcount;   // as stored; empty when the order has none
        QString tdate;       // acceptance date as yyyy/mm/dd
    };

    // True when at least one accepted order waits; nullopt when the
    // statement failed (conn.errorText() tells why).
    static std::optional<bool> anyWaiting(Connection &conn);

    // Every accepted order, the earliest acceptance first (orders of one
    // date in the database's order); nullopt when the statement failed.
    static std::optional<QList<Order>> read(Connection &conn);

    // Width in twips of the title column of the list: what the fixed
    // columns (5040 twips) leave of the grid's width, less 80 when every
    // row fits into the grid's height and less 360 (the scroll bar's room)
    // when not. Rows fit when the grid is taller than rowHeight × rows + 350.
    static int titleColumnWidth(int gridWidth, int gridHeight, int rowHeight, int rows);
};

} // namespace korvel
