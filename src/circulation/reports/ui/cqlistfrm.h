#pragma once
#include "circulation/reports/overdue.h"
#include "common/querybuilder.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace korvel {

// "超期统计结果": the overdue loans that the statistics criteria chose, with
// the list print, the overdue notices and the Excel export. One window at
// a time (instance()); a new run refills it.
class CQListFrm : public QWidget {
    Q_OBJECT
public:
    explicit CQListFrm(QWidget *parent = nullptr);
    ~CQListFrm() override;

    // The open window, made (as a window of its own) when there is none.
    static CQListFrm *instance();
    static CQListFrm *openInstance() { return s_instance; }

    // The notice style that ShowStyleFrm chose last: "readercode",
    // "readunit" or "" (print nothing). Kept while the program runs.
    static QString GroupKey;

    // Lists the overdue loans of the filter in the order given; keeps the
    // pair for the prints and the export.
    void loadData(const SqlWhere &where, const QString &orderby);
    void ResetGrid();

    void PrintList();         // "&L 打印报表"
    void CmdPrintRpt_Click(); // "&P 打印催还单": style dialog, then PrintNotices
    void PrintNotices();
    void cmdToExcel_Click();  // "&E 输出到excel"

    // Whether the last listing found rows (its statement is kept).
    bool hasSavedSql() const { return !m_savedSql.isEmpty(); }
    const SqlWhere &savedWhere() const { return m_savedWhere; }
    const QString &savedOrderby() const { return m_savedOrderby; }
    const circulation::OverdueStatement &savedSql() const { return m_savedSql; }

private:
    static QPointer<CQListFrm> s_instance;

    QTableWidget *m_grid = nullptr;
    QLabel *m_count = nullptr;
    SqlWhere m_savedWhere;
    QString m_savedOrderby;
    circulation::OverdueStatement m_savedSql;
};

} // namespace korvel
