#pragma once
#include "cataloguing/codetables/publishers.h"
#include "common/ui/queryfrm.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace korvel {

// The publisher list "出版社管理": the rows of cbk (ISBN prefix, place,
// publisher), found through the query-condition dialog, with add, edit
// (also a double-click), delete of the selected rows and close. A child
// window of the cataloguing main window; the entry dialog keeps its rows in
// step, nothing reloads the list by itself.
class publisherfrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit publisherfrm(QWidget *parent = nullptr);

    // Lists the rows for the condition and sort list of the query-condition
    // dialog (both empty: every row). A failed read leaves the list as it was.
    void loadData(const SqlWhere &where, const QString &orderby) override;
    // The column widths.
    void gridFix();

    QTableWidget *Grid1() const { return m_grid; }
    QPushButton *CmdDcgl(int index) const { return m_buttons[index]; }
    // The buttons: 0 添加, 1 删除, 2 关闭, 3 修改, 4 查找.
    void CmdDcgl_Click(int index);

    // True when the list shows no publisher (one row, first cell empty).
    bool isEmptyList() const;
    // The id in column 0 of a row (0 when there is none).
    int rowId(int row) const;
    // Puts a new publisher at the end of the list, or into its blank row,
    // and makes it the current row at the top of the list.
    void appendPublisher(const PublisherRow &row);
    // Rewrites the shown fields of the row with this id.
    void setPublisherFields(int id, const PublisherFields &fields);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setRow(int row, const PublisherRow &publisher);
    void selectRow(int row);
    void updateButtons();
    void deleteSelected();
    void openEntry(int doType);

    QTableWidget *m_grid;
    QPushButton *m_buttons[5] = {};
};

} // namespace korvel
