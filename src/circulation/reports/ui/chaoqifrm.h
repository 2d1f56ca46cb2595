#pragma once
#include "common/ui/queryfrm.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace korvel {

// "超期书刊管理": every loan past its due date, sorted, narrowed by the
// query-condition dialog, printed as a list or as notices and exported to
// Excel. A child window of the circulation main window.
class ChaoQifrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit ChaoQifrm(QWidget *parent = nullptr);

    // Replaces the list with the overdue loans of where in the order given
    // and keeps the pair for the prints.
    void loadData(const SqlWhere &where, const QString &orderby) override;
    void gridFix();

    void sortList();                                // "&S 简单排序"
    void openQuery();                               // "&F 查找"
    void printMenu();                               // "&P 打印"
    void printOverdueList();
    void printOverdueNotices(const QString &groupKey);
    void exportToExcel();                           // "&E 输出到excel"

    const SqlWhere &listWhere() const { return m_listWhere; }
    const QString &listOrderby() const { return m_listOrderby; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableWidget *m_grid = nullptr;
    QPushButton *m_buttons[5] = {};
    QLabel *m_count = nullptr;
    SqlWhere m_listWhere;
    QString m_listOrderby;
    int m_dataRows = 0;
};

} // namespace korvel
