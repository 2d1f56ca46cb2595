#include "acquisitions/fieldkind.h"

#include <QStringList>

namespace korvel::acquisitions {

int fieldKind(const QString &caption)
{
    static const QStringList dates = {QStringLiteral("日期"), QStringLiteral("预定日期"), QStringLiteral("验收日期")};
    static const QStringList numbers = {QStringLiteral("验收册数"), QStringLiteral("验收价格"),
                                        QStringLiteral("预定价格"), QStringLiteral("预定册数"),
                                        QStringLiteral("页码")};
    if (dates.contains(caption))
        return 2;
    if (numbers.contains(caption))
        return 1;
    return 0;
}

} // namespace korvel::acquisitions
