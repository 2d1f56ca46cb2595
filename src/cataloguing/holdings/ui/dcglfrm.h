#pragma once
#include "cataloguing/holdings/holdingsquery.h"
#include "common/ui/queryfrm.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace korvel {

class LazyRowsModel;

// The holdings form "典藏管理": the titles with their listed copies for a
// condition of the query-condition dialog, the number of copies and their
// price; prints the copy list (printCZ), exports it to Excel, shows a
// copy's catalogue card and moves the listed copies to another location.
// Opened empty; nothing is read before the first query. The grid reads the
// list's rows as it scrolls (LazyRowsModel); the totals come from a
// statement of their own.
class DcglFrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit DcglFrm(QWidget *parent = nullptr);

    // The query: the list, the labels and the copy list for the dialog's
    // condition and sort list. When the connection does not open nothing
    // but lastWhere/lastOrderby changes.
    void loadData(const SqlWhere &where, const QString &orderby) override;
    // Moves the copies that the list shows (neither lost nor written off)
    // to place, after a question that names how many copies move; column
    // 藏址 of the copy rows then shows place. Nothing without a list.
    void ChangeBookPlace(const QString &place);
    // The column widths; after every query and resize.
    void gridFix();

    // The buttons' actions: 查找, 打印, 改变藏址 (the dialog), 输出到excel, 卡片.
    void OpenQuery();
    void PrintList();
    void ShowChangeDialog();
    void PrintToExcel();
    void ShowCard();

    QTableView *Grid1() const { return m_grid; }
    LazyRowsModel *gridModel() const { return m_rows; }
    QPushButton *CmdDcgl(int index) const;
    QString counts() const;
    QString amount() const;
    const SqlWhere &lastWhere() const { return m_lastWhere; }
    const BoundSql &printSql() const { return m_printSql; }
    qint64 copyCount() const { return m_copyCount; }
    // The report window of the last print (null before).
    QWidget *lastReportWindow() const { return m_lastReport; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The unexpected-error message of a failed query or of a later batch
    // of its rows.
    void showQueryError(const QString &error);

    SqlWhere m_lastWhere;
    QString m_lastOrderby;
    BoundSql m_printSql;
    qint64 m_copyCount = 0;
    QTableView *m_grid = nullptr;
    LazyRowsModel *m_rows = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_amount = nullptr;
    QList<QPushButton *> m_buttons;
    QPointer<QWidget> m_lastReport;
};

// The dialog "改变藏址": picks one of the locations of czk and hands it to
// the holdings form's ChangeBookPlace.
class DcglFrmAdd : public QDialog {
    Q_OBJECT
public:
    explicit DcglFrmAdd(DcglFrm *holdings, QWidget *parent = nullptr);

    // OK: nothing while no location is picked; otherwise the change, then
    // the dialog closes (after a failed change too).
    void okClicked();
    QComboBox *Combo1() const { return m_combo; }

private:
    QPointer<DcglFrm> m_holdings;
    QComboBox *m_combo = nullptr;
};

} // namespace korvel
