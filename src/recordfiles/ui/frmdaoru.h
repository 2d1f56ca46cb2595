#pragma once
#include "cataloguing/editor/entryaid.h"
#include "recordfiles/recordlist.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel {
class MarcEditor;
}

namespace korvel::recordfiles {

// The import form "套录库数据导入": the record list of one record file on
// the left (pre-read 200 records at load, the rest on "&A 全部"), the MARC
// editor on the current record on the right, and the commands card view,
// check, import and close. An edited record reaches the list when its row
// is left with Yes; "&S 导入" stores the listed records (frmDaoRuJindu).
class frmDaoru : public QDialog, public marced::EntryAidReceiver {
    Q_OBJECT
public:
    explicit frmDaoru(QWidget *parent = nullptr);
    ~frmDaoru() override;

    QString publicMarcFile;
    QString stopFlag;

    QTableWidget *Grid2 = nullptr;
    QLineEdit *Text2 = nullptr; // 当前记录
    QLineEdit *Text3 = nullptr; // 已经读出
    QLineEdit *Text4 = nullptr; // 估计记录
    QLabel *labJinDu = nullptr;
    QPushButton *cmdJieShu = nullptr;
    QPushButton *cmdTiMing[2] = {};
    QPushButton *cmdclick[7] = {};

    MarcEditor &editor() { return *m_editor; }
    const RecordList &records() const { return m_list; }

    // Form_Load: the reset and the first pre-read (the file-choice dialog
    // runs it before showing the form).
    void formLoad();
    void loadData();
    void PreReadMarcFile(const QString &path, int limit);
    void ContinuePreRead(const QString &path, int skip);
    void ResetRecordList();
    void ResetEditor();

    void cmdclickClicked(int index);

    // The entry aids of Ctrl+E hand their value back into the editor's
    // member of the same name (publicTouBiao, public100ZD).
    void setPublicTouBiao(const QString &leader) override;
    void setPublic100ZD(const QString &field100a) override;
    void cmdTiMingClicked(int index);
    void stopPreRead();
    // The list's current row moves to row (leaving and entering steps).
    void moveToRow(int row);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showRow(int r);
    void enterRow(int r);
    void leaveRow(int r);
    void markCurrent(int r, bool current);
    void importRecords();
    bool readingDone() const;
    bool confirmClose();
    void showCard(const QString &view);
    void tellBadDirectory(int i);

    RecordList m_list;
    MarcEditor *m_editor = nullptr;
    int m_row = 0;
    bool m_moving = false;
    bool m_reading = false;
    bool m_closing = false;
};

} // namespace korvel::recordfiles
