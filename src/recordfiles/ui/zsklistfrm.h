#pragma once
#include "common/querybuilder.h"
#include "common/ui/browsewindow.h"
#include "common/ui/orderbyfrm.h"
#include "common/ui/queryfrm.h"

#include <QPointer>

class QLabel;

namespace korvel {
class LazyRowsModel;
class ReportPreviewFrm;
class SCKListFrm;
struct TitleDetailsLook;
}

namespace korvel::recordfiles {


// "导出marc数据文件": the titles of zsk matching the query-condition
// dialog, with their details, sorting, the printed list and the export of
// every listed title to an ISO 2709 file ("&D 导出", stopped by "&T 停止").
// The list reads its rows as the grid is scrolled (a LazyRowsModel); the
// export reads the rest of them first.
class ZSKListFrm : public BrowseWindow, public QueryTarget, public OrderbyHost {
    Q_OBJECT
public:
    explicit ZSKListFrm(QWidget *parent = nullptr);
    ~ZSKListFrm() override;

    QLabel *lCounts = nullptr;
    QLabel *labDaochu = nullptr;

    // Once a load has succeeded the property "loaded" is true (the main
    // window closes a list that its conditions dialog never loaded).
    // Loads the titles of where in orderby ("" takes strOrderby). When the
    // connection or the statement fails, the reason is shown and the list,
    // its labels and strSQL stay as they were.
    void loadData(const SqlWhere &where, const QString &orderby) override;
    void LoadData(const SqlWhere &where, const QString &orderby) override { loadData(where, orderby); }
    QString strOrderby() const override { return m_orderby; }
    void setStrOrderby(const QString &order) override { m_orderby = order; }
    SqlWhere strWhere() const override { return m_where; }
    // The print statement of the list shown; "" when it is empty.
    QString strSQL() const { return m_sql; }

    void PrintRpt();
    void showDetails();
    void showOrder();
    // Writes every listed title as a CNMARC record to a new file.
    void ExportZskToMarc();
    bool exporting() const { return m_exporting; }

    SCKListFrm *detailsWindow() const;
    // How the details window of this list reads and looks.
    static TitleDetailsLook detailsLook();
    ReportPreviewFrm *lastReport() const;

    void runCommand(int index) override;

signals:
    // After each row of a running export, before it yields.
    void exported(qint64 row);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LazyRowsModel *m_list = nullptr; // the list shown, once one was read
    QString m_orderby;
    SqlWhere m_where;
    QString m_sql;
    QString m_fileName;          // the save dialog keeps the last name
    bool m_exporting = false;
    bool m_exportLocked = false; // "&T 停止" was pressed: "&D 导出" stays off
    QPointer<SCKListFrm> m_details;
    QPointer<ReportPreviewFrm> m_lastReport;
    QPointer<OrderbyFrm> m_order;
};

} // namespace korvel::recordfiles
