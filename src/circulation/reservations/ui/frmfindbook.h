#pragma once
#include "common/ui/queryfrm.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel {

// "图书资料查询": finds titles by a word of the title or the beginning of
// the call number, or through the query-condition dialog, and lists the
// copies of the chosen title with their location and state. Only reads.
class FrmFindBook : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit FrmFindBook(QWidget *parent = nullptr);

    void clearTitleGrid();
    void clearCopyGrid();
    void searchTitles(const QString &text);
    void loadCopies(qint64 titleId);
    void loadData(const SqlWhere &where, const QString &orderby) override;

    void Grid1_Click();

private:
    void showTitles(const QList<QStringList> &rows);

    QTableWidget *m_titles;
    QTableWidget *m_copies;
    QLabel *m_count;
};

} // namespace korvel
