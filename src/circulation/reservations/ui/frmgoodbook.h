#pragma once
#include "common/ui/queryfrm.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QTableWidget;

namespace korvel {

// "好书推荐打印": titles found by search or by the query-condition dialog
// are gathered into a list of recommended books (each title once) and
// printed at once as "本图书馆推荐以下好书，欢迎前来借阅". The list lives in
// the window only; a successful print closes the window.
class FrmGoodBook : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit FrmGoodBook(QWidget *parent = nullptr);

    void clearTitleGrid();
    void clearGoodBookList();
    void searchTitles(const QString &text);
    void loadData(const SqlWhere &where, const QString &orderby) override;

    void cmdAdd_Click(int index);    // 0 ">> (&L)" every row, 1 "> (&S)" the selected rows
    void cmdClick_Click(int index);  // 0 print, 1 remove one, 2 remove all

    // The preview of the last print (null before).
    QWidget *lastReport() const { return m_lastReport; }

private:
    void showTitles(const QString &error, const QList<QStringList> &rows);
    void removeEntry();
    void printList();

    QTableWidget *m_titles;
    QTableWidget *m_list;
    static QPointer<QWidget> m_lastReport;
};

} // namespace korvel
