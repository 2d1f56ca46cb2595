#include "fieldkind.h"

#include <QStringList>

namespace korvel::periodicals {

int fieldKind(const QString &caption)
{
    static const QStringList dates = {QStringLiteral("征订日期"), QStringLiteral("验收日期"),
                                      QStringLiteral("装订日期")};
    static const QStringList numbers = {QStringLiteral("价格"), QStringLiteral("数量"), QStringLiteral("金额"),
                                        QStringLiteral("册数"), QStringLiteral("装订数量")};
    if (dates.contains(caption))
        return 2;
    if (numbers.contains(caption))
        return 1;
    return 0;
}

} // namespace korvel::periodicals
