#pragma once
#include <QWidget>

class QPushButton;
class QTableWidget;

namespace korvel {

// The basic-data list ("基本资料->" + kind): the values of one code-table
// kind (doType, e.g. "馆藏地址") with add, delete, edit and close. A child
// window of the administration program; filled once when it opens, then
// kept in step by the entry dialog and the delete.
class SystemZLfrm : public QWidget {
    Q_OBJECT
public:
    // doType is fixed for the window's life.
    explicit SystemZLfrm(const QString &doType, QWidget *parent = nullptr);

    QString doType() const { return m_doType; }
    QTableWidget *grid() const { return m_grid; }

    // Reads the kind's values into the grid (one empty row when none).
    void LoadList();
    // Asks, then deletes the selected values, bottom row first, one
    // statement each, and renumbers the rest.
    void DeleteSelected();
    // Column widths.
    void gridFix();

    // The buttons: 增加, 删除, 修改 (also a double-click), 关闭.
    void Command1_Click(int index);

    // The value cell of a data row ("" for the empty row).
    QString valueAt(int row) const;
    // Data rows (the empty row counts).
    int rowCount() const;
    // Puts a new value at the end (or into the empty first row), numbers
    // it, and makes it the current row.
    void appendValue(const QString &value);
    // Replaces the value of the current row.
    void setCurrentValue(const QString &value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setEmpty();
    void renumber();

    QString m_doType;
    QTableWidget *m_grid;
    QPushButton *m_buttons[4] = {};
};

} // namespace korvel
