#pragma once
#include "common/database.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace korvel {

class LazyRowsModel;
class ReportPreviewFrm;

// "年读者借阅统计": the loans of one year per reader, month by month,
// narrowed to a reader unit and a reader type ("全部" for all). Keeps one
// connection for its life. 打印 shows the report "年读者统计表" and closes
// the window.
class NdzjytjFrm : public QDialog {
    Q_OBJECT
public:
    explicit NdzjytjFrm(QWidget *parent = nullptr);

    // 检索: the readers of the boxes' year, unit and type.
    void search();
    // 打印: the report of the boxes as they are now.
    void print();
    void exportExcel();
    // 退出 (after the year check).
    void quit();

    QLineEdit *Text1() const { return m_year; }
    QLineEdit *Text2(int index) const { return m_filters[index]; }
    // The result: the list reads its first page at 检索, counts its rows
    // when scrolled past it, and holds only the pages near the rows shown.
    QTableView *resultGrid() const { return m_grid; }
    QTableWidget *choiceList() const { return m_list; }
    QPushButton *cmdToExcel() const { return m_excel; }
    const QString &periodText() const { return m_periodText; }
    // The rows the last 检索 lists (as far as counted).
    int dataRowCount() const;
    ReportPreviewFrm *preview() const;

    // Opens the choice list of a filter box (0 units, 1 types).
    void openList(int target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkYear();
    bool run(const QString &year, QList<QVariantList> *rows);
    void showError(const QString &error);

    Connection m_conn;
    QString m_periodText;
    QString m_searchedUnit, m_searchedType;  // the filters of the last 检索
    int m_listTarget = 0;
    QLineEdit *m_year = nullptr;
    QLineEdit *m_filters[2] = {};
    QPushButton *m_excel = nullptr;
    LazyRowsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QTableWidget *m_list = nullptr;
    QPointer<ReportPreviewFrm> m_preview;
};

} // namespace korvel
