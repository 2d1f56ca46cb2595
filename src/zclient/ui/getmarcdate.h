#pragma once
#include "cataloguing/copycat/copycatsettings.h"
#include "cataloguing/copycat/remotesearch.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvel::zclient {

// The search form "远程数据库检索": the server tree of the local store's
// `server` (a node per server, a child per database, the child's entry
// number in its item data), the search field, the term, the greatest number
// of records, the result grid, and the save into the temporary store.
// A server whose host is ServiceHost is searched through the service chain,
// whose answering endpoint is remembered for the run of the program.
class getMarcDate : public QDialog {
    Q_OBJECT
public:
    explicit getMarcDate(QWidget *parent = nullptr);

    QTreeWidget *TreeView1() const { return m_tree; }
    QComboBox *Combo1() const { return m_field; }
    QLineEdit *Text1() const { return m_term; }
    QLineEdit *Text2() const { return m_limit; }
    QGroupBox *Frame1() const { return m_frame; }
    QTableWidget *Grid1() const { return m_grid; }

    // The endpoint table: one entry per database node, in the order made.
    const QList<RemoteServer> &endpoints() const { return m_endpoints; }
    const RemoteServer &selectedEndpoint() const { return m_selected; }

    void InitGrid();
    void FillFieldList();
    void LoadServerTree();
    // A click on a node of the tree.
    void nodeClicked(QTreeWidgetItem *node);
    // cmdFind: the checks, then the search.
    void findClicked();
    // cmdSave: every row with a record into `book`; the count told.
    void saveClicked();
    // The record of the current row in the message-list window (double
    // click, or the popup menu "查看marc数据" when viaMenu).
    void showCurrentRecord(bool viaMenu);

    // Every way of closing asks "确实要退出吗？".
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOutcome(const RemoteOutcome &out);
    bool currentRowHasRecord() const;

    QTreeWidget *m_tree;
    QComboBox *m_field;
    QLineEdit *m_term;
    QLineEdit *m_limit;
    QGroupBox *m_frame;
    QTableWidget *m_grid;
    QList<RemoteServer> m_endpoints;
    RemoteServer m_selected;
};

} // namespace korvel::zclient
