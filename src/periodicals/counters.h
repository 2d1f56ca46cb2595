#pragma once
#include <QString>

namespace korvel {
class Connection;
}

namespace korvel::periodicals {

// The id counters of the periodical tables (rows of `global`).
enum class Counter {
    Subscription, // 'qkid' for qk.qkid, "期刊订购ID号"
    Issue,        // 'fkid' for qkfk.fkid, "分刊ID号"
    Article,      // 'wzid' for qkcontent.wzid, "文章ID号"
    Binding,      // 'zdid' for qkgq.gqid, "装订ID号"
};

// Draws the next id of a counter through the suite's counter routine (inside
// the connection's transaction when one is open). 0 with *error set on failure.
qint64 nextPeriodicalId(Connection &conn, Counter counter, QString *error);

} // namespace korvel::periodicals
