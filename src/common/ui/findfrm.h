#pragma once
#include "common/ui/queryfrm.h"

#include <QHash>
#include <functional>

namespace korvel {

// A browse window that the find dialog fills. The clauses it receives are
// finished: iiWhere.text is empty or begins " Where ", iiOrderBy is empty or
// begins " Order By "; iiWhere.values are bound to its "?" in order.
class FindTarget {
public:
    virtual ~FindTarget() = default;
    virtual void loadGridData(const SqlWhere &iiWhere, const QString &iiOrderBy) = 0;
    // The WHERE clause in force (kept when only an order is chosen).
    virtual SqlWhere total_Where() const = 0;
    // A WHERE clause the window always applies ("" for none); new conditions
    // are added to it in parentheses.
    virtual SqlWhere fixture_Where() const { return {}; }
};

// The find dialog "查找资料": the query-condition builder over the fields of
// the field dictionary FDict. The program gives, for each doType, the FDict
// sets (DbName) offered and the target window, and the kind of a field
// from its caption (0 text, 1 number, 2 date). Confirming with nothing
// built does nothing; with only an order the target's filter in force
// stays. The dialog reports to the target, then closes. Esc does not close it.
class Findfrm : public QueryFrm {
    Q_OBJECT
public:
    using KindOf = std::function<int(const QString &caption)>;
    Findfrm(QHash<QString, QStringList> setsByType, KindOf kindOf, QWidget *parent = nullptr);

    QString doType;
    FindTarget *target = nullptr;

    // Reads the fields of doType (run by showEvent; public for tests).
    void loadFields();
    // The 确定 action.
    void findData();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QHash<QString, QStringList> m_sets;
    KindOf m_kindOf;
    bool m_loaded = false;
};

} // namespace korvel
