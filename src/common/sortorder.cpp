#include "common/sortorder.h"

#include <QStringList>

namespace korvel {

const QList<SortOrder::Field> &SortOrder::fields()
{
    static const QList<Field> f = {{QStringLiteral("bookname"), QStringLiteral("书名")},
                                   {QStringLiteral("author"), QStringLiteral("著者")},
                                   {QStringLiteral("ISBN"), QStringLiteral("ISBN")},
                                   {QStringLiteral("classcode"), QStringLiteral("分类号")},
                                   {QStringLiteral("publisher"), QStringLiteral("出版社")},
                                   {QStringLiteral("catatime"), QStringLiteral("入库日期")}};
    return f;
}

QList<int> SortOrder::parse(const QString &order)
{
    QList<int> out;
    for (const QString &piece : order.split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        for (int i = 0; i < fields().size(); ++i)
            if (fields()[i].column == name) {
                out << i;
                break;
            }
    }
    return out;
}

QString SortOrder::build(const QList<int> &chosen)
{
    QStringList names;
    for (int i : chosen)
        if (i >= 0 && i < fields().size())
            names << fields()[i].column;
    return names.join(QLatin1Char(','));
}

} // namespace korvel
