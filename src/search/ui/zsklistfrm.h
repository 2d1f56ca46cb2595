#pragma once
#include "common/querybuilder.h"
#include "common/ui/orderbyfrm.h"
#include "common/ui/queryfrm.h"
#include "search/titlesearch.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace korvel {
class LazyRowsModel;
class ReportPreviewFrm;
class SCKListFrm;
struct TitleDetailsLook;
}

namespace korvel::search {

// The result list "书目检索": one row per title, read on demand. Loaded by
// the single-field searches, the query-condition dialog (loadData) and the
// sort-order dialog (LoadData); prints and exports the shown result.
class ZSKListFrm : public QWidget, public QueryTarget, public OrderbyHost {
    Q_OBJECT
public:
    explicit ZSKListFrm(QWidget *parent = nullptr);
    ~ZSKListFrm() override;

    // Loads the titles matching where, in orderby ("" takes strOrderby).
    // The condition, the print query and the grid change only when the
    // list was read; otherwise everything shown stays. The condition shown
    // given again (the sort-order dialog) is read as it was built.
    void LoadData(const SqlWhere &where, const QString &orderby) override;
    // Loads the titles of a search (FieldSearch::search, FieldSearch::combined).
    void LoadData(const TitleCondition &condition, const QString &orderby);
    void loadData(const SqlWhere &where, const QString &orderby) override { LoadData(where, orderby); }
    // The query-condition dialog's result: its 包含 through the fragment
    // index (FieldSearch::combined).
    void loadQuery(const QueryBuilder &query) override;

    QString strOrderby() const override { return m_orderby; }
    void setStrOrderby(const QString &order) override { m_orderby = order; }
    SqlWhere strWhere() const override { return m_condition.where; }
    // The print query of the shown result; "" when the list has no rows.
    QString strSQL() const { return m_sql; }

    // Prints the shown result in the report preview; nothing when strSQL is "".
    void PrintRpt();
    // Exports the shown result to a workbook; nothing when strSQL is "".
    void PrintToExcel();
    // Opens the details of the current row; nothing for the empty row.
    void showDetails();

    void gridFix();

    LazyRowsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    // The details window while it is open, and the last report preview.
    SCKListFrm *detailsWindow() const;
    // How the details window of this list reads and looks.
    static TitleDetailsLook detailsLook();
    ReportPreviewFrm *lastReport() const;

    // Ctrl+F in the grid, and the sort button: the main window's commands.
    std::function<void()> queryRequested;
    std::function<void()> orderRequested;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectFirst();
    // "记录数：" with the list's count once every title is known.
    void showCount();

    LazyRowsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QList<QPushButton *> m_buttons;
    QString m_orderby;
    TitleCondition m_condition;
    QString m_sql;
    QPointer<SCKListFrm> m_details;
    QPointer<ReportPreviewFrm> m_lastReport;
};

} // namespace korvel::search
