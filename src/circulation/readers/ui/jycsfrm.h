#pragma once
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel::circulation {

// "Korvel流通参数设定": the loan rules of every reader type, one jycs row a
// grid row; adds and edits through JycsAddFrm, deletes and prints here.
class JycsFrm : public QWidget {
    Q_OBJECT
public:
    explicit JycsFrm(QWidget *parent = nullptr);

    // The type whose row loadData() selects.
    QString publicReaderclass;
    // Reloads the grid and selects a row.
    void loadData();
    // Column widths from the grid's width.
    void gridFix();
    // Deletes the rules of the selected rows after asking.
    void DeleteParams();
    void addParams();
    void editParams();
    // The printed list ltcsPrint in its preview window.
    void printParams();

    QTableWidget *grid1() const { return m_grid; }
    QPushButton *command1(int i) const { return m_cmd[i]; }
    QLabel *lCounts() const { return m_counts; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString cell(int row, int column) const;
    void showCount();

    QTableWidget *m_grid = nullptr;
    QPushButton *m_cmd[5] = {};
    QLabel *m_counts = nullptr;
};

// "流通参数设置": adds the rules of one reader type or edits them, and on
// request pushes them into the readers of the type.
class JycsAddFrm : public QDialog {
    Q_OBJECT
public:
    explicit JycsAddFrm(JycsFrm *list, QWidget *parent = nullptr);

    // Set by the list before Form_Load: "A" add, "E" edit, and the type to edit.
    QString doLeiBie;
    QString iReaderClass;
    // The load of the dialog: the type list, then the mode's boxes.
    void Form_Load();

    void LoadReaderTypes();
    void LoadParams();
    // The checks before a save; false after a message.
    bool CheckInput();
    // The save of either mode with the pressed button (0 保存增加, 1 保存).
    void InsertParams(int index);
    void UpdateParams(int index);
    void Command1_Click(int index);

    QComboBox *combo1() const { return m_combo; }
    QLineEdit *text1(int i) const { return m_text1[i]; }
    QCheckBox *check1(int i) const { return m_check1[i]; }
    QPushButton *command1(int i) const { return m_cmd[i]; }

protected:
    void done(int result) override;

private:
    void saveParams(bool adding, int index);
    // The check of a number box the user leaves: a refused number is
    // cleared after a message and the box keeps the focus.
    void checkBox(int box);
    void clearBoxes();

    JycsFrm *m_list = nullptr;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_text1[11] = {};
    QCheckBox *m_check1[2] = {};
    QPushButton *m_cmd[3] = {};
};

} // namespace korvel::circulation
