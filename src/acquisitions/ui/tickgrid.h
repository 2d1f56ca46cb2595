#pragma once
#include <QList>
#include <QStringList>
#include <QTableWidget>
#include <functional>

class QLineEdit;
class QValidator;

namespace korvel::acquisitions {

// The tick mark of a line not chosen and of a chosen one.
inline const QString &notTicked()
{
    static const QString mark = QStringLiteral("×");
    return mark;
}
inline const QString &ticked()
{
    static const QString mark = QStringLiteral("√");
    return mark;
}

// The grid of the receiving windows: one line a row, the key in hidden
// column 0 (an empty key marks the placeholder row the grid keeps when it
// has no line), a mark column ("×" / "√"), a count column that choosing
// fills from a source column, and cells the operator edits in place.
//
// Space chooses and Delete un-chooses the selected rows; Enter or a
// double-click opens the editor "Text1" over the current row's editable
// cell (only on a chosen line). The editor takes digits (and in a price
// cell a point and at most two decimals), returns to the grid on Enter, and
// when it loses the focus writes the number its text begins with into the
// cell if the text was changed; a count of 0 un-chooses the line.
// Scrolling hides the editor. A right click asks for the form's popup.
class TickGrid : public QTableWidget {
    Q_OBJECT
public:
    struct Layout {
        QStringList headers;
        QList<int> twips;        // column widths; 0 hides
        int restColumn = 0;      // takes what the others leave
        int markColumn = 0;
        int sourceColumn = 0;    // copied into countColumn when chosen
        int countColumn = 0;
        QList<int> editColumns;  // the cells the editor may open on
        int priceColumn = -1;    // the one edit column taking decimals
        bool rowCursor = false;  // the current column stays 0 (the editor opens on editColumns[0])
    };

    explicit TickGrid(const Layout &layout, QWidget *parent = nullptr);

    // Replaces the rows (one empty placeholder row when there are none),
    // every line not chosen; selects the first row.
    void setRows(const QList<QStringList> &rows);

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    bool isLine(int row) const { return !cellText(row, 0).trimmed().isEmpty(); }
    bool isTicked(int row) const { return isLine(row) && cellText(row, m_layout.markColumn) == ticked(); }
    // The chosen lines, top down, up to the first placeholder row.
    QList<int> tickedRows() const;
    // Takes rows off the grid, the last remaining one emptied instead.
    void takeRows(QList<int> rows);
    // True when the grid shows no line (only the placeholder).
    bool isEmptyGrid() const { return rowCount() <= 1 && !isLine(0); }

    void selectRows();
    void unselectRows();
    void openEditor();
    // What the editor does when it loses the focus.
    void closeEditor();

    // The window's own command 1: its action (captioned action in the
    // popup).
    void setWindowAction(const QString &action, const std::function<void()> &run);
    // The buttons of a receiving window (the grid's parent): 0 选择,
    // 1 the window's action, 2 关闭 (closes the window), 3 取消选择.
    void runCommand(int index);
    // The popup of a receiving window at a global point: 选择, 修改 (the
    // editor), 取消选择, the action and 关闭, run as by runCommand.
    void runPopup(const QPoint &at);

    QLineEdit *editor() const { return m_editor; }
    bool ifChange() const { return m_ifChange; }

    // Sets the column widths by the grid's size.
    void gridFix();

signals:
    void popupRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPair<int, int> rangeRows() const;
    void placeCursor(int row);

    Layout m_layout;
    QLineEdit *m_editor;
    QValidator *m_countRule;
    QValidator *m_priceRule;
    bool m_ifChange = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    QString m_action;
    std::function<void()> m_windowAction;
};

} // namespace korvel::acquisitions
