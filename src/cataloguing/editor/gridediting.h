#pragma once
#include "cataloguing/editor/marcgrid.h"

#include <QString>
#include <QStringList>

namespace korvel::marced {

// The most characters the content editor takes on a row (0: no limit).
// A host may set its own.
struct ContentLimits {
    int leader = 24;
    int indicators = 2;
    int field100a = 36;
    int field105a = 13;
    int field106a = 1;
};

int contentLimit(const MarcGrid &grid, int row, const ContentLimits &limits = {});

// The rows that have an entry aid (Ctrl+E in the content editor).
enum class EntryAid { None, Leader, Field100a };
EntryAid entryAidOf(const MarcGrid &grid, int row);

// The content editor's text as it is written back: each CR LF pair
// removed, a lone CR or LF kept, nothing trimmed.
QString withoutCrLf(QString text);

// The one-line editor's limit on column 1, 2 or 3 of a row (0: none).
int oneLineLimit(const MarcGrid &grid, int row, int column);
// The refusal of a one-line edit of (row, column), "" when the text
// (trimmed) may be written.
QString oneLineRefusal(const MarcGrid &grid, int row, int column, const QString &text);

// The grid's context menu, in order (positions counted from 1).
QStringList gridMenuItems();
enum GridMenu {
    MenuEditContent = 1, MenuAddField = 3, MenuAddSubfield = 4, MenuEditNote = 6, MenuEditId = 7,
    MenuEditSubNote = 8, MenuDeleteField = 10, MenuDeleteSubfield = 11
};

// Where a field chosen from the field pick list goes with row r current:
// before the first field row below r, or after the last row.
int fieldInsertRow(const MarcGrid &grid, int r);
// The new row of a field pick-list item (tag = first three characters).
GridRow fieldRowOf(const QString &item);
// The new row of a subfield pick-list item ("$a" + separator + note).
GridRow subfieldRowOf(const QString &item);

// 删除字段 on row r: the owning field's row and how many rows go with it
// (down to the next field row); first is 0 when the leader or nothing
// would go ("不能删除！").
struct RowSpan {
    int first = 0;
    int count = 0;
};
RowSpan fieldToDelete(const MarcGrid &grid, int r);

} // namespace korvel::marced
