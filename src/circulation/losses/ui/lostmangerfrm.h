#pragma once
#include "circulation/losses/lostbooks.h"
#include "common/ui/queryfrm.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace korvel {

class LostMangerAddfrm;

// "图书丢失管理": the lost-book registrations (diushik), narrowed through
// the query-condition dialog ("统计条件"), sorted on screen, deleted, and
// added or re-dated in the registration form, whose saves come back by
// signal. A child window of the circulation main window.
class LostMangerfrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit LostMangerfrm(QWidget *parent = nullptr);

    void loadData(const SqlWhere &where, const QString &orderby) override;
    void gridFix();

    void openQuery();
    void sortList();
    void basicOperations();
    void addRegistration();
    void editRegistration();
    void deleteRegistrations();

    // The registration form while it is open.
    LostMangerAddfrm *registrationForm() const;

    // What the registration form's saves do to the list: a new row (into
    // the blank row of an empty list, else at the end) made current, or
    // the date of the row of key.
    void registrationAdded(const QStringList &row);
    void registrationRedated(const circulation::LostKey &key, const QString &date);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void openForm(const QString &mode);
    void selectRow(int row);
    void showCount();
    bool isEmptyList() const;

    QTableWidget *m_grid = nullptr;
    QPushButton *m_buttons[5] = {};
    QLabel *m_count = nullptr;
    QPointer<LostMangerAddfrm> m_form;
};

} // namespace korvel
