#pragma once
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QTableWidget;

namespace korvel {

// A browse window: a read-only grid `Grid1` over a row of command buttons
// `Command1_<index>` (1335 × 400 twips each), with a hidden key in column 0.
// The grid always keeps one data row; an empty key cell marks a row without
// data. Subclasses give the columns, the buttons and their commands.
//
// Layout: on resize the grid takes the window's width and the height above
// the buttons; the flexible columns share (grid width − reserve − allowance),
// where the allowance is 80 twips when every row fits and 360 when a
// vertical scroll bar shows (gridFix).
class BrowseWindow : public QWidget {
    Q_OBJECT
public:
    // A width of a column in setColumns: the column shares the free width.
    static constexpr int kFlexible = -1;

    BrowseWindow(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QPushButton *button(int index) const;

    // The header texts of the empty grid, the widths in twips (kFlexible for
    // the shared columns) and the reserve: the fixed width the flexible
    // columns leave to the others.
    void setColumns(const QStringList &headers, const QList<int> &widthsTwips, int reserveTwips);
    // Adds command button `index` at the next place from the left.
    QPushButton *addCommand(int index, const QString &caption);
    // The right-click menu: captions and the command index each runs; a
    // "-" goes between every two entries.
    void setPopup(const QList<QPair<QString, int>> &entries) { m_popup = entries; }
    // The command that Enter and a double-click in the grid run (-1: none).
    void setDetailsCommand(int index) { m_details = index; }

    // The header-only grid: the headers, one empty row, row 1 selected.
    void initGrid();
    // Puts rows into the grid under the given headers (one empty row when
    // there is none), sets the widths again and selects row 1.
    void setGridRows(const QStringList &headers, const QList<QStringList> &rows);
    // Sets the column widths by the rule above.
    void gridFix();

    // The command dispatch of button `index`.
    virtual void runCommand(int index) = 0;

    // The key text of a row; "" for an empty row or none.
    QString keyCell(int row) const;
    // The current row and the other end of the selection (grid rows from
    // 0; -1 when none).
    int currentRow() const;
    int selectionEnd() const;
    // The keys of the rows from the larger of current row and selection end
    // down to the smaller, empty keys left out.
    QStringList selectedKeysBottomUp() const;
    // Takes the rows of these keys off the grid; the last data row is
    // emptied instead.
    void removeKeyRows(const QStringList &keys);
    int dataRowCount() const;

    // The popup at a point of the grid (global); runs the chosen command.
    void openPopup(const QPoint &globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectFirstRow();

    QTableWidget *m_grid = nullptr;
    QList<QPair<int, QPushButton *>> m_buttons;
    QStringList m_headers;
    QList<int> m_widths;
    int m_reserve = 0;
    int m_details = -1;
    QList<QPair<QString, int>> m_popup;
};

} // namespace korvel
