#include "counters.h"

#include "common/idcounter.h"

namespace korvel::periodicals {

qint64 nextPeriodicalId(Connection &conn, Counter counter, QString *error)
{
    IdCounter c;
    switch (counter) {
    case Counter::Subscription:
        c = {QStringLiteral("qkid"), QStringLiteral("期刊订购ID号"), QStringLiteral("qk"), QStringLiteral("qkid")};
        break;
    case Counter::Issue:
        c = {QStringLiteral("fkid"), QStringLiteral("分刊ID号"), QStringLiteral("qkfk"), QStringLiteral("fkid")};
        break;
    case Counter::Article:
        c = {QStringLiteral("wzid"), QStringLiteral("文章ID号"), QStringLiteral("qkcontent"),
             QStringLiteral("wzid")};
        break;
    case Counter::Binding:
        c = {QStringLiteral("zdid"), QStringLiteral("装订ID号"), QStringLiteral("qkgq"), QStringLiteral("gqid")};
        break;
    }
    return nextGlobalId(conn, c, error);
}

} // namespace korvel::periodicals
