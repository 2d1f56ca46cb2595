#pragma once
#include "common/ui/queryfrm.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel {

class ReportPreviewFrm;
struct ExportResult;

// "藏书注销登记": the write-off register (BookOut). Find, query, add and
// edit through the entry dialog, restore (恢复注销), print the ledger and
// export it. A child window of the circulation main window.
class BookOutFrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit BookOutFrm(QWidget *parent = nullptr);

    // Fills the list with the write-offs of where in the order given and
    // keeps both for reloads; print and export use the filter.
    void loadData(const SqlWhere &where, const QString &orderby) override;

    void ResetGrid();
    void ReloadList();
    void FindWriteOff();
    void OpenQuery();
    void AddWriteOff();
    void EditWriteOff();
    void RestoreWriteOff();
    ReportPreviewFrm *PrintWriteOffs();
    void ExportWriteOffs();

    // The BookOutID kept with a grid row; 0 for a blank row.
    qint64 rowId(int row) const;
    const SqlWhere &savedWhere() const { return m_savedWhere; }
    const QString &savedOrderby() const { return m_savedOrderby; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openEntry(qint64 id);
    bool isEmptyList() const;

    QTableWidget *m_grid = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_find = nullptr;
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_query = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_quit = nullptr;
    SqlWhere m_savedWhere;
    QString m_savedOrderby;
};

} // namespace korvel
