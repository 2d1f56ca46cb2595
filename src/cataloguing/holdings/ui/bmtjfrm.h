#pragma once
#include "cataloguing/holdings/cataloguebrowser.h"
#include "common/ui/queryfrm.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace korvel {

class ListGridModel;

// The catalogue browser "编目统计": the titles matching a condition of the
// query-condition dialog, one row per title and price of its held copies,
// with the numbers of titles, copies and the money below; prints the list
// (printTJ), exports it to Excel and shows a title's catalogue card.
// Opened empty.
class BmtjFrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit BmtjFrm(QWidget *parent = nullptr);

    void loadData(const SqlWhere &where, const QString &orderby) override;
    void gridFix();
    void OpenQuery();
    void PrintList();
    void PrintTjToExcel();
    void ShowCard();

    QTableView *Grid1() const { return m_grid; }
    ListGridModel *gridModel() const { return m_model; }
    QPushButton *CmdDcgl(int index) const;
    QString types() const;
    QString counts() const;
    QString amount() const;
    const BoundSql &printSql() const { return m_printSql; }
    QWidget *lastReportWindow() const { return m_lastReport; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    BoundSql m_printSql;
    BrowserResult m_result;
    QTableView *m_grid = nullptr;
    ListGridModel *m_model = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_amount = nullptr;
    QList<QPushButton *> m_buttons;
    QPointer<QWidget> m_lastReport;
};

} // namespace korvel
