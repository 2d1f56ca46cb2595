#pragma once
#include "common/querybuilder.h"
#include "common/ui/browsewindow.h"
#include "common/ui/queryfrm.h"

class QLabel;

namespace korvel::recordfiles {

// "套录库检索": the rows of the copy-cataloguing store taoluTable that match
// the conditions of the query-condition dialog, to delete chosen rows or
// every row the conditions select. The key (zskid) stands hidden in column
// 0 and shown in column 1 (控制号).
class TLKListFrm : public BrowseWindow, public QueryTarget {
    Q_OBJECT
public:
    explicit TLKListFrm(QWidget *parent = nullptr);

    QLabel *lCounts = nullptr;

    // Loads the rows of where in orderby. When the connection or the
    // statement fails, the reason is shown and the list stays as it was.
    void loadData(const SqlWhere &where, const QString &orderby) override;
    // Deletes the rows from the current row to the end of the selection,
    // after the question; all or none. Then reloads.
    void delSelected();
    // Deletes every row the present conditions select, all or none; then reloads.
    void delAll();

    SqlWhere strWhere() const { return m_where; }
    QString strOrderby() const { return m_orderby; }

    void runCommand(int index) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    SqlWhere m_where;
    QString m_orderby;
};

} // namespace korvel::recordfiles
