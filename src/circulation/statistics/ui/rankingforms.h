#pragma once
#include "common/report/reportdata.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace korvel {

// "图书借阅排行榜": the titles lent most in a period, of one unit and
// class or of all, in a grid or the report.
class frmtsjh : public QWidget {
    Q_OBJECT
public:
    explicit frmtsjh(QWidget *parent = nullptr);
    void Query() { run(false); }
    void Print() { run(true); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(bool print);
    void loadLists();
    QComboBox *m_unit = nullptr;
    QComboBox *m_count = nullptr;
    QLineEdit *m_class = nullptr;
    QComboBox *m_day[2] = {};
    QTableWidget *m_grid = nullptr;
    QListWidget *m_classes = nullptr;
};

// "读者借阅排行榜": the readers who borrowed most in a period, of one type
// or of all ("全部").
class dzjyphbFrm : public QWidget {
    Q_OBJECT
public:
    explicit dzjyphbFrm(QWidget *parent = nullptr);
    void Query() { run(false); }
    void Print() { run(true); }
    void showTypes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(bool print);
    QLineEdit *m_box[4] = {};
    QTableWidget *m_grid = nullptr;
    QListWidget *m_types = nullptr;
};

// "借阅历史情况查询": the loans of one copy or one reader, with the reader
// and the catalogue details of a listed copy.
class JylsQueryFrm : public QWidget {
    Q_OBJECT
public:
    explicit JylsQueryFrm(QWidget *parent = nullptr);
    // Enter in query box 0 (barcode) or 17 (card number).
    void enterIn(int box);
    void Confirm();
    void Print();
    void rowClicked(int row);
    int currentBox() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void queryHistory(int kind, const QString &code);
    void showBookDetails(const QString &barcode);
    void clearDetails();
    void showReader(const QString &code);
    QLineEdit *m_text[18] = {};
    QTableWidget *m_grid = nullptr;
    ReportData m_rows;
    int m_current = -1;
    QString m_shownBarcode;
};

} // namespace korvel
