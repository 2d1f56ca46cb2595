#pragma once
#include "circulation/reports/overdue.h"
#include "common/ui/queryfrm.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace korvel {

// "超期统计": the criteria of the overdue statistics (a reader by name or card
// number, a unit, a reader type). "&T 统计" hands the filter to the result
// window CQListFrm and closes the dialog.
class CqTjFrm : public QDialog, public QueryTarget {
    Q_OBJECT
public:
    explicit CqTjFrm(QWidget *parent = nullptr);

    // Combines the ticked criteria with where (which may be empty), shows
    // CQListFrm, lists there and closes this dialog.
    void loadData(const SqlWhere &where, const QString &orderby) override;
    void CmdOK_Click() { loadData({}, {}); }

    // The criteria as ticked and typed.
    circulation::OverdueCriteria criteria() const;

    void LoadUnits();
    void LoadReaderTypes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Check1_Click(int index);

    QCheckBox *m_check[3] = {};
    QLineEdit *m_reader = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_class = nullptr;
};

} // namespace korvel
