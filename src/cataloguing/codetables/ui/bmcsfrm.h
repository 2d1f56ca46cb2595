#pragma once
#include "cataloguing/codetables/codetablepages.h"

#include <QDialog>

class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korvel {

// The cataloguing parameters dialog "编目参数设置": one of the four code
// tables (document types, classification numbers, author numbers,
// locations) at a time in a two-column list, with its entry dialog to add
// rows and a delete of the selected rows. The main window makes it, calls
// Option1_Click with the page and shows it modally.
class BmcsFrm : public QDialog {
    Q_OBJECT
public:
    explicit BmcsFrm(QWidget *parent = nullptr);

    // The table on show: "WXLX", "FLH", "ZZH", "CZK"; empty before a page
    // is chosen and after the dialog closes.
    QString doType;

    // Shows page Index (0 to 3) unless it is on show already.
    void Option1_Click(int Index);
    // Sets doType by the page (another value leaves it) and loads the list.
    void checkOption(int iInt);
    // Fills the list with the table named by doType (one blank row when empty).
    void loadData();
    // The headers of the table on show and its option ticked; row 1 current.
    void grid_Fix();
    // Column 0 is 900 twips wide, column 1 takes the rest.
    void grid_Width();

    // The page on show, -1 before one is chosen.
    int shownIndex() const { return m_index; }
    QTableWidget *Grid1() const { return m_grid; }
    QRadioButton *Option1(int index) const { return m_options[index]; }

    // True when the list holds no entry (its one row has an empty first cell).
    bool isEmptyList() const;
    // The table id of a list row (0 for the blank row).
    int rowId(int row) const;
    // Puts a saved entry at the end of the list, or into its blank row.
    void appendEntry(const CodeRow &row);

    // 增 加: the entry dialog of the table on show.
    void CmdAdd_Click();
    // 删 除: asks, then deletes the selected rows (all or none).
    void CmdDel_Click();

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setRow(int row, const CodeRow &entry);
    void selectCurrentRow();

    int m_index = -1;
    QRadioButton *m_options[CodeTablePages::kPages] = {};
    QTableWidget *m_grid;
    QPushButton *m_add;
    QPushButton *m_del;
    QPushButton *m_quit;
};

} // namespace korvel
