#pragma once
#include "acquisitions/listprotocol.h"
#include "common/ui/browsewindow.h"

namespace korvel::acquisitions {

// The acceptance browser "验收查询浏览": received and catalogued order lines
// (key cgkID hidden; 书名 and 采购来源 share the free width), opened empty
// with the condition " Where (status=1 or status=2)" and the order
// " Order By batch ASC". 查找 narrows and sorts it through the find form
// (doType "cgkys"); 显示明细 (also Enter and a double click) opens the
// detail "验收明细资料" on the current row; 打印 offers the acceptance
// voucher, the batch detail of the condition in force and the printer
// set-up. A child window of the main window.
class YanShouBrowerfrm : public BrowseWindow, public ListTarget {
    Q_OBJECT
public:
    explicit YanShouBrowerfrm(QWidget *parent = nullptr);

    QString fixture_Where() const override { return m_fixture; }
    SqlWhere total_Where() const override { return m_totalWhere; }
    QString orderby_String() const override { return m_orderby; }
    // A failing read says "出现意外错误！…" and keeps the rows and clauses.
    bool loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby) override;

    // 0 查找, 1 显示明细, 2 关闭, 3 打印.
    void runCommand(int index) override;
    void showDetail();
    // The print menu: 1 验收传票, 3 验收明细, 5 打印设置.
    void printMenu();

private:
    QString m_fixture;
    SqlWhere m_totalWhere;
    QString m_orderby;
};

} // namespace korvel::acquisitions
