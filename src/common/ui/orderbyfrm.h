#pragma once
#include "common/querybuilder.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

namespace korvel {

// The title list that the sort-order dialog sorts: its stored order (a
// comma list of column names, "" until chosen), its current condition and
// its load.
class OrderbyHost {
public:
    virtual ~OrderbyHost() = default;
    virtual QString strOrderby() const = 0;
    virtual void setStrOrderby(const QString &order) = 0;
    virtual SqlWhere strWhere() const = 0;
    virtual void LoadData(const SqlWhere &where, const QString &orderby) = 0;
};

// The sort-order dialog "排序方式" (modeless): the six fields in List1, the
// chosen order in List2. OK stores the order in the host and reloads the
// host with its condition; an empty choice is refused.
class OrderbyFrm : public QDialog {
    Q_OBJECT
public:
    // host gives the list, opening it when it is not open yet; it is asked
    // when the dialog loads and again on OK.
    explicit OrderbyFrm(std::function<OrderbyHost *()> host, QWidget *parent = nullptr);

    // Fills List1 with the six captions.
    void LoadFields();

private:
    void addSelected();
    void removeSelected();
    void clearChosen();
    void addAll();
    void confirm();
    void appendChosen(int field);

    std::function<OrderbyHost *()> m_host;
    QString m_order;
    QListWidget *m_list1 = nullptr;
    QListWidget *m_list2 = nullptr;
};

} // namespace korvel
