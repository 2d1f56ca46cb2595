#include "cataloguing/editor/marcgrid.h"

namespace korvel::marced {

bool isNumericText(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

double numericValue(const QString &text)
{
    return isNumericText(text) ? text.trimmed().toDouble() : 0.0;
}

QString MarcGrid::cell(int r, int column) const
{
    const GridRow &x = row(r);
    switch (column) {
    case ColNote: return x.note;
    case ColId: return x.id;
    case ColSubNote: return x.subNote;
    case ColContent: return x.content;
    default: return QString();
    }
}

void MarcGrid::setCell(int r, int column, const QString &text)
{
    GridRow &x = row(r);
    switch (column) {
    case ColNote: x.note = text; break;
    case ColId: x.id = text; break;
    case ColSubNote: x.subNote = text; break;
    case ColContent: x.content = text; break;
    default: break;
    }
}

void MarcGrid::insertRow(int r, const GridRow &row)
{
    m_rows.insert(r - 1, row);
}

void MarcGrid::removeRow(int r)
{
    m_rows.removeAt(r - 1);
}

bool MarcGrid::isFieldRow(int r) const
{
    return r >= 1 && r <= rowCount() && isNumericText(row(r).id);
}

int MarcGrid::owningField(int r) const
{
    for (int i = qMin(r, rowCount()); i >= 1; --i)
        if (isFieldRow(i))
            return i;
    return 0;
}

int MarcGrid::fieldAbove(int r) const
{
    return owningField(r - 1);
}

int MarcGrid::fieldEnd(int f) const
{
    int end = f;
    while (end < rowCount() && !isFieldRow(end + 1))
        ++end;
    return end;
}

marc::Format MarcGrid::format() const
{
    marc::FormatByTags tags;
    for (int r = 1; r <= rowCount(); ++r)
        if (isFieldRow(r))
            tags.see(row(r).id.trimmed().toLatin1());
    return tags.format();
}

} // namespace korvel::marced
