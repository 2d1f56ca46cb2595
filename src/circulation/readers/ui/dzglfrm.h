#pragma once
#include "common/querybuilder.h"
#include "common/ui/queryfrm.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace korvel {
class ReportPreviewFrm;
}

namespace korvel::circulation {

// The reader list window ("读者管理"): the readers of the last query, with
// add, edit, delete, find, loss report, batch delete, batch change of unit
// (right click in the list), print and export to Excel. It opens empty; a
// main window shows it as a child window, maximised.
class DzglFrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit DzglFrm(QWidget *parent = nullptr);

    // The condition and sort list of the last query; empty: all readers,
    // the database's order.
    SqlWhere PublicWhere;
    QString PublicOrderby;

    // Empties the list: 19 blank rows, count 0, the first row selected.
    void InitGrid();
    // Lists the readers of a query and brings their card states up to date.
    void loadData(const SqlWhere &where, const QString &orderby) override;
    // Lists the last query again.
    void Grid1Fresh();

    // The buttons: 0 add, 1 edit, 2 delete, 3 find, 4 report loss, 5 batch
    // delete, 6 close.
    void CmdDzgl_Click(int index);
    void cmdPrint_Click();
    void cmdToExcel_Click();
    // The right click in the list: the batch change of unit.
    void Grid1_RightClick();

    // Where the server's date comes from (SubLib::GetServerDate unless
    // replaced); the reader dialog opened from here uses it too.
    void setServerClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    QTableWidget *grid() const { return m_grid; }
    // The preview window of the last print, while it is open.
    ReportPreviewFrm *lastPreview() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void setWidths();
    void selectFirstRow();
    QString cell(int row, int column) const;
    QString currentCode() const;
    bool listIsEmpty() const;
    void openReader(const QString &mode, const QString &code);
    void addReader();
    void editReader();
    void deleteReader();
    void findReaders();
    void reportLoss();
    void deleteAll();
    void closeWindow();

    std::function<QDateTime()> m_clock;
    QWidget *m_top = nullptr;    // Picture2
    QWidget *m_bottom = nullptr; // Picture1
    QLabel *m_title = nullptr;
    QLabel *m_rowCount = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_cmd[7] = {};
    QPushButton *m_print = nullptr;
    QPushButton *m_toExcel = nullptr;
    QPointer<ReportPreviewFrm> m_preview;
};

} // namespace korvel::circulation
