#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace korvel::recordfiles {

class RecordList;

// The import run window "套录库数据导入进度": stores the first Text2 rows of
// the import form's record list in taoluTable as soon as it is shown, with
// a bar, the running count and the percentage; "&S 停止" ends the run after
// the record in hand, "&Q 退出" closes it once the run is over. Records that
// could not be stored are listed in the report window after the run.
class frmDaoRuJindu : public QDialog {
    Q_OBJECT
public:
    frmDaoRuJindu(const RecordList &list, QWidget *parent = nullptr);

    QLabel *labEndShu = nullptr;
    QProgressBar *barJinduTishi = nullptr;
    QLabel *labTishi = nullptr;
    QLabel *LabBi = nullptr;
    QLabel *labJinDuShu = nullptr;
    QPushButton *cmdStop = nullptr;
    QPushButton *cmdQuit = nullptr;
    QLineEdit *Text2 = nullptr;

    // The run; started by the first show.
    void RunImport();
    bool running() const { return m_running; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void quit();
    void finish(int stored);

    const RecordList &m_list;
    bool m_started = false;
    bool m_running = false;
    bool m_closing = false;
};

} // namespace korvel::recordfiles
