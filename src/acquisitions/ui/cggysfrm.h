#pragma once
#include "acquisitions/listprotocol.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace korvel::acquisitions {

// The supplier list "采购来源管理": the suppliers in a grid (column 0 the
// name, an empty key cell the placeholder row), with 增加, 删除 (also the
// Delete key), 修改 (also Enter and a double click), 查找, 打印 (nothing) and
// 关闭, and the same words as a popup menu. Adding and editing happen in the
// supplier form, which writes back into the grid. A child window.
class cgGYSfrm : public QWidget, public ListTarget {
    Q_OBJECT
public:
    explicit cgGYSfrm(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    void Command1_Click(int index);

    QString fixture_Where() const override { return QString(); }
    SqlWhere total_Where() const override { return m_totalWhere; }
    QString orderby_String() const override { return m_orderby; }
    bool loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deleteSuppliers();
    void editCurrent();
    void popup(const QPoint &at);

    QTableWidget *m_grid;
    SqlWhere m_totalWhere;
    QString m_orderby = QStringLiteral(" ORDER BY pubclass DESC");
};

} // namespace korvel::acquisitions
