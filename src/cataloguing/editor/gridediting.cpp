#include "cataloguing/editor/gridediting.h"

namespace korvel::marced {

namespace {

// The trimmed tag of the field row above r, "" when there is none.
QString tagAbove(const MarcGrid &grid, int r)
{
    const int f = grid.fieldAbove(r);
    return f > 0 ? grid.row(f).id.trimmed() : QString();
}

bool isTagLike(const QString &id)
{
    const QString t = id.trimmed();
    return t == QStringLiteral("???") || isNumericText(t);
}

} // namespace

int contentLimit(const MarcGrid &grid, int row, const ContentLimits &limits)
{
    if (row < 1 || row > grid.rowCount())
        return 0;
    const QString id = grid.row(row).id;
    if (id == QStringLiteral("000"))
        return limits.leader;
    if (id.size() == 3 && (isNumericText(id) || id == QStringLiteral("???")))
        return numericValue(id) >= 10 ? limits.indicators : 0;
    // The coded data of 100, 105 and 106 $a are CNMARC's: in MARC 21 the
    // tags mean a name and local data.
    if (id.endsWith(QLatin1Char('a')) && grid.format() == marc::Format::Cnmarc) {
        const QString tag = tagAbove(grid, row);
        if (tag == QStringLiteral("100"))
            return limits.field100a;
        if (tag == QStringLiteral("105"))
            return limits.field105a;
        if (tag == QStringLiteral("106"))
            return limits.field106a;
    }
    return 0;
}

EntryAid entryAidOf(const MarcGrid &grid, int row)
{
    if (row < 1 || row > grid.rowCount())
        return EntryAid::None;
    const QString id = grid.row(row).id;
    if (id == QStringLiteral("000"))
        return EntryAid::Leader;
    if (row >= 2 && id.endsWith(QLatin1Char('a')) && tagAbove(grid, row) == QStringLiteral("100")
        && grid.format() == marc::Format::Cnmarc)
        return EntryAid::Field100a;
    return EntryAid::None;
}

QString withoutCrLf(QString text)
{
    return text.remove(QStringLiteral("\r\n"));
}

int oneLineLimit(const MarcGrid &grid, int row, int column)
{
    if (column != ColId)
        return 0;
    return isTagLike(grid.row(row).id) ? 3 : 2;
}

QString oneLineRefusal(const MarcGrid &grid, int row, int column, const QString &text)
{
    const QString t = text.trimmed();
    switch (column) {
    case ColNote:
        if (grid.isFieldRow(row) && t.isEmpty())
            return QStringLiteral("字段说明不允许为空");
        return QString();
    case ColSubNote:
        return t.isEmpty() ? QStringLiteral("子字段说明不允许为空") : QString();
    case ColId:
        break;
    default:
        return QString();
    }
    if (t.isEmpty())
        return QStringLiteral("字段标识符不允许为空");
    if (isTagLike(grid.row(row).id)) {
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QStringLiteral("只允许输入数值");
        if (t.size() != 3)
            return QStringLiteral("只允许输入3位数值");
        return QString();
    }
    if (t.size() != 2)
        return QStringLiteral("只允许输入2位字符");
    const QChar code = t[1].toUpper();
    if (t[0] != QLatin1Char('$') || code < QLatin1Char('A') || code > QLatin1Char('Z'))
        return QStringLiteral("格式错误，请重新输入或按【Esc】取消操作");
    return QString();
}

QStringList gridMenuItems()
{
    return {QStringLiteral("修改本字段内容"), QStringLiteral("-"), QStringLiteral("添加字段"),
            QStringLiteral("添加子字段"), QStringLiteral("-"), QStringLiteral("修改字段说明"),
            QStringLiteral("修改（子）字段标识符"), QStringLiteral("修改子字段说明"), QStringLiteral("-"),
            QStringLiteral("删除字段"), QStringLiteral("删除子字段")};
}

int fieldInsertRow(const MarcGrid &grid, int r)
{
    if (r >= grid.rowCount())
        return grid.rowCount() + 1;
    for (int i = r + 1; i <= grid.rowCount(); ++i)
        if (grid.isFieldRow(i))
            return i;
    return grid.rowCount() + 1;
}

GridRow fieldRowOf(const QString &item)
{
    const QString tag = item.left(3);
    const bool control = isNumericText(tag) && numericValue(tag) < 10;
    return {item.mid(3), tag, control ? QString() : QStringLiteral("指示符"), QString()};
}

GridRow subfieldRowOf(const QString &item)
{
    return {QString(), item.left(2), item.mid(3), QString()};
}

RowSpan fieldToDelete(const MarcGrid &grid, int r)
{
    if (r <= 1)
        return {};
    const int f = grid.owningField(r);
    if (f <= 1)
        return {};
    return {f, grid.fieldEnd(f) - f + 1};
}

} // namespace korvel::marced
