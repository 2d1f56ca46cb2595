#pragma once
#include "common/marc/marctext.h"

#include <QList>
#include <QString>

namespace korvel::marced {

// The record grid of the MARC editor as rows of four texts (the grid's
// hidden column 0 holds nothing). Grid rows are numbered as the window
// shows them: row 0 is the heading, data rows start at 1; row(1) is the
// leader row once a record is shown.
struct GridRow {
    QString note;    // column 1 字段说明: the field note
    QString id;      // column 2 标识符: "000", a tag, "$a", "???"
    QString subNote; // column 3 子字段说明: "指示符" or the subfield note
    QString content; // column 4 字段内容

    bool operator==(const GridRow &) const = default;
};

enum GridColumn { ColNote = 1, ColId = 2, ColSubNote = 3, ColContent = 4 };

// "Numeric" as the editor tests it: trimmed, an optional sign, digits and at
// most one decimal point, at least one digit. "" and "???" are not numeric.
bool isNumericText(const QString &text);
// The value of a numeric text (0 for one that is not numeric).
double numericValue(const QString &text);

class MarcGrid {
public:
    // One empty data row, as the reset grid shows it.
    MarcGrid() : m_rows(1) {}

    int rowCount() const { return int(m_rows.size()); } // data rows; the last row's number
    const GridRow &row(int r) const { return m_rows.at(r - 1); }
    GridRow &row(int r) { return m_rows[r - 1]; }
    QString cell(int r, int column) const;
    void setCell(int r, int column, const QString &text);

    // Puts a row before row r (r = rowCount() + 1 appends).
    void insertRow(int r, const GridRow &row = {});
    void removeRow(int r);
    void appendRow(const GridRow &row) { m_rows.append(row); }
    const QList<GridRow> &rows() const { return m_rows; }
    void clear() { m_rows = QList<GridRow>(1); }

    // A field row: its identifier is numeric (the leader's "000" counts, a
    // "???" placeholder does not).
    bool isFieldRow(int r) const;
    // The nearest field row at or above r; 0 when there is none.
    int owningField(int r) const;
    // The nearest field row above r (r itself not counted); 0 when none.
    int fieldAbove(int r) const;
    // The last row of the field whose row is f: the row before the next
    // field row, or the last row.
    int fieldEnd(int f) const;

    // The record's format by the tags of its field rows
    // (marc::FormatByTags): MARC 21 with an 008 or 245 and no 200, else
    // CNMARC, a record being entered among them.
    marc::Format format() const;

private:
    QList<GridRow> m_rows;
};

} // namespace korvel::marced
