#pragma once
// Two desks drawing ids at once, each on a connection of its own.
#include "common/database.h"

#include <QList>
#include <QSet>
#include <functional>
#include <thread>

namespace korvel::test {

// Runs draw n times on each of two connections to setting at once and
// returns the distinct ids drawn (0 counts as an id, so a failed draw
// shows) and, in *total, how many were drawn.
inline QSet<qint64> drawOnTwoDesks(const QString &setting, int n, const std::function<qint64(Connection &, int)> &draw,
                                   int *total)
{
    QList<qint64> drawn[2];
    std::vector<std::thread> desks;
    for (int d = 0; d < 2; ++d)
        desks.emplace_back([&, d] {
            Connection c;
            if (!c.open(setting))
                return;
            for (int i = 0; i < n; ++i)
                drawn[d] << draw(c, d);
        });
    for (std::thread &t : desks)
        t.join();
    QSet<qint64> ids;
    for (const auto &list : drawn)
        for (qint64 id : list)
            ids.insert(id);
    *total = int(drawn[0].size() + drawn[1].size());
    return ids;
}

} // namespace korvel::test
