#pragma once
#include "zclient/bookstore.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel::zclient {

// The list of the temporary store "将临时库数据导出为marc文件": the rows of
// `book` that a condition of the query form selects, the record view, and
// the export of chosen records to an ISO 2709 file (GBK, CR LF after each).
class outToFile : public QDialog {
    Q_OBJECT
public:
    explicit outToFile(QWidget *parent = nullptr);

    QGroupBox *Frame1() const { return m_frame; }
    QTableWidget *Grid1() const { return m_grid; }

    void ClearGrid();
    // Refills the list with the rows condition selects; an empty condition
    // first asks whether to list every record.
    void loadData(const StoreCondition &condition);
    // cmdFing: the query form, then loadData with its condition.
    void showQuery();
    // cmdSave.
    void ExportToFile();
    // The current row's record in the message-list window (double click,
    // or the popup menu "查看marc数据" when viaMenu).
    void showCurrentRecord(bool viaMenu);

private:
    QGroupBox *m_frame;
    QTableWidget *m_grid;
};

// The save dialog of the export "请输入保存信息": the file name (required)
// and the record ranges. Accepted with the file name given; cancelling or
// closing empties both fields.
class frmSaveTwo : public QDialog {
    Q_OBJECT
public:
    explicit frmSaveTwo(QWidget *parent = nullptr);

    QLabel *labShuoming(int i) const { return m_captions[i]; }
    QLineEdit *Text1(int i) const { return m_fields[i]; }
    QPushButton *cmdLL(int i) const { return m_browse[i]; }
    QLabel *Label1(int i) const { return m_notes[i]; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void browse(int i);

    QLabel *m_captions[2];
    QLineEdit *m_fields[2];
    QPushButton *m_browse[2];
    QLabel *m_notes[2];
};

// The query form of the store list "请输入查询条件": title, ISBN, statement
// of responsibility and publisher, a connector before each after the first.
// 查询 accepts it with the condition built; 退出 rejects it.
class madeQuery : public QDialog {
    Q_OBJECT
public:
    explicit madeQuery(QWidget *parent = nullptr);

    QLineEdit *Text1(int i) const { return m_fields[i]; }
    QComboBox *Combo1(int i) const { return m_connectors[i]; }

    // madeQuery.BuildCondition (the 查询 button): builds and accepts.
    void BuildCondition();
    const StoreCondition &condition() const { return m_condition; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_fields[4];
    QComboBox *m_connectors[3];
    StoreCondition m_condition;
};

} // namespace korvel::zclient
