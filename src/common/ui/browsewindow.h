#pragma once
#include "common/querybuilder.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace korvel {

class Connection;

// The rows of a browse grid, each the texts of its cells. Rows are handed
// over whole (setRows), so a long list costs one move, not an item per
// cell. With no row the model shows one empty row.
class BrowseRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the headers and the rows; the headers go left-aligned and
    // the cells take the view's alignment.
    void setRows(const QStringList &headers, QList<QStringList> rows);
    // Takes the rows whose key (cell 0) is one of keys off the list.
    void removeKeyRows(const QStringList &keys);
    // The rows with data (the empty row not counted).
    int dataRows() const { return int(m_rows.size()); }
    // The text of a cell; "" outside the rows or past a short row.
    QString text(int row, int column) const;
    QString headerText(int column) const { return m_headers.value(column); }
    // Sets the text of a cell of a row with data (a short row grows).
    void setText(int row, int column, const QString &text);
    void setHeaderAlignment(Qt::Alignment alignment);
    // The alignment of every cell (none: the view's).
    void setCellAlignment(Qt::Alignment alignment);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
    Qt::Alignment m_headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment m_cellAlignment;
};

// The grid of a browse window: a read-only row-selecting table over a
// BrowseRowsModel, with the cell and selection calls of a table widget. A
// list too long to hold whole shows a model of its own instead
// (showModel, e.g. a LazyRowsModel); the calls then read that model's
// cells and rows (the rows it has read so far).
class BrowseGrid : public QTableView {
    Q_OBJECT
public:
    explicit BrowseGrid(QWidget *parent = nullptr);

    BrowseRowsModel *rows() const { return m_rows; }
    // Shows model (not taken over) in place of the grid's own rows; nullptr
    // shows the own rows again.
    void showModel(QAbstractItemModel *model);
    // True while the grid shows its own rows.
    bool showsOwnRows() const { return model() == m_rows; }
    int rowCount() const { return model()->rowCount(); }
    int columnCount() const { return model()->columnCount(); }
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text) { m_rows->setText(row, column, text); }
    QString headerText(int column) const;
    // The current row (-1 when none).
    int currentRow() const { return currentIndex().row(); }
    // Makes the cell current; command says what happens to the selection.
    void setCurrentCell(int row, int column,
                        QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect);
    // Selects (or deselects) rows top to bottom, every column.
    void setRowsSelected(int top, int bottom, bool select = true);
    // The first and last selected row (-1, -1 when none).
    QPair<int, int> selectedRowSpan() const;

private:
    BrowseRowsModel *m_rows;
};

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

    BrowseGrid *grid() const { return m_grid; }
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
    void setGridRows(const QStringList &headers, QList<QStringList> rows);
    // Shows model (a long list read on demand, not taken over) in the grid
    // in place of its rows, sets the widths again and selects row 1; the
    // model gives the headers and the alignment.
    void setGridModel(QAbstractItemModel *model);
    // Centres the cells and the headers of the rows shown.
    void centreCells();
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
    // Whether the current row or the selection's other end holds a key.
    bool selectionHasKey() const;
    // Keys read as ids (whole numbers), in their order.
    static QList<qint64> idsOf(const QStringList &keys);
    // Takes the rows of these keys off the grid; the last data row is
    // emptied instead.
    void removeKeyRows(const QStringList &keys);
    int dataRowCount() const;

    // The popup at a point of the grid (global); runs the chosen command.
    void openPopup(const QPoint &globalPos);

protected:
    // What a window's list statement gives: the rows, or nothing with the
    // reason in *error.
    using RowsReader = std::function<std::optional<QList<QStringList>>(Connection &conn, QString *error)>;
    // Reads the rows on a connection of its own under the busy pointer and
    // shows them under headers. A failure says "出现意外错误！…" with the
    // reason and keeps the rows shown; false then.
    bool loadRows(const QStringList &headers, const RowsReader &read);
    // loadRows through a store's list(where, orderBy) and errorText().
    template <class Store>
    bool loadStoreRows(const QStringList &headers, const SqlWhere &where, const QString &orderBy)
    {
        return loadRows(headers, [&](Connection &conn, QString *error) {
            Store store(conn);
            auto rows = store.list(where, orderBy);
            if (!rows)
                *error = store.errorText();
            return rows;
        });
    }

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectFirstRow();

    BrowseGrid *m_grid = nullptr;
    QList<QPair<int, QPushButton *>> m_buttons;
    QStringList m_headers;
    QList<int> m_widths;
    int m_reserve = 0;
    int m_details = -1;
    QList<QPair<QString, int>> m_popup;
};

} // namespace korvel
