#pragma once
#include "acquisitions/listprotocol.h"
#include "common/ui/browsewindow.h"

namespace korvel::acquisitions {

// The order browser "采购查询管理": order lines of every status in 21
// columns (key cgkID hidden; 书名 and 采购来源 share the free width), opened
// empty with the order " Order By status ASC,yddate". 查找 narrows and
// sorts it through the find form (doType "cgk"); 删除 (also the Delete
// key) removes the selected lines after one question, all or none; 打印
// prints the order list of the condition and order in force. A child
// window of the main window.
class CaiGoufindfrm : public BrowseWindow, public ListTarget {
    Q_OBJECT
public:
    explicit CaiGoufindfrm(QWidget *parent = nullptr);

    QString fixture_Where() const override { return QString(); }
    SqlWhere total_Where() const override { return m_totalWhere; }
    QString orderby_String() const override { return m_orderby; }
    bool loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby) override;

    // 0 查找, 1 删除, 2 关闭, 3 打印.
    void runCommand(int index) override;
    void deleteOrders();
    void printOrderList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SqlWhere m_totalWhere;
    QString m_orderby;
};

} // namespace korvel::acquisitions
