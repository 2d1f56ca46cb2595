#pragma once
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel::circulation {

class HolidayAddFrm;

// "假期管理": the closed periods of the library, name and days; adds and
// edits through HolidayAddFrm (modeless), deletes here.
class HolidayFrm : public QWidget {
    Q_OBJECT
public:
    explicit HolidayFrm(QWidget *parent = nullptr);

    void loadData();
    void gridFix();
    void DeleteHolidays();
    // 增加 and 修改: the dialog in mode "A", or "E" for the current row.
    void addHoliday();
    void editHoliday();

    // Writes a saved period into a grid row: the current row (append
    // false), or the empty placeholder row or a new last row (append
    // true); the row becomes current and selected.
    void writeRow(bool append, const QString &name, const QString &period);

    QTableWidget *grid1() const { return m_grid; }
    QPushButton *command1(int i) const { return m_cmd[i]; }
    HolidayAddFrm *dialog() const { return m_dialog; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString cell(int row, int column) const;
    void openDialog(const QString &mode, const QString &name);
    void selectWhole(int row);

    QTableWidget *m_grid = nullptr;
    QPushButton *m_cmd[4] = {};
    QPointer<HolidayAddFrm> m_dialog;
};

// "假期管理-添加" / "假期管理-修改": one period's name, first and last day.
class HolidayAddFrm : public QDialog {
    Q_OBJECT
public:
    explicit HolidayAddFrm(HolidayFrm *list);

    QString doLeiBie;
    QString doName;
    // The load: the caption and, for "E", the boxes from the list.
    void Form_Load();
    void LoadFromList();
    bool ValidateHoliday();
    void SaveNewHoliday(int index);
    void SaveEditedHoliday(int index);
    void Command1_Click(int index);

    QLineEdit *text1(int i) const { return m_text1[i]; }
    QPushButton *command1(int i) const { return m_cmd[i]; }

protected:
    void done(int result) override;

private:
    void lookUpName();
    bool save(bool adding, int index);
    void restartAdding();

    HolidayFrm *m_list = nullptr;
    QLineEdit *m_text1[3] = {};
    QPushButton *m_cmd[3] = {};
    QDate m_first, m_last;
};

} // namespace korvel::circulation
