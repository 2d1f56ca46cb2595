#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel {

// The user list ("为了系统的安全使用，添加用户请谨慎"): lists the users of
// LibUse, adds a user with a password, deletes a user and opens the rights
// editor. The built-in "system" cannot be deleted or edited.
class FrmUserLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmUserLogin(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }

    // An empty grid with its header and one empty row.
    void InitGrid();
    // Reads every user into the grid.
    void LoadUsers();

    void CmdAdd_Click();
    void CmdDel_Click();
    void CmdEdit_Click();
    void cmdSave_Click();
    // Empties and disables the entry boxes and cmdSave.
    void cancelEntry();
    // The grid's popup menu: 1 add, 3 delete, 5 rights.
    void popupMenu(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString cell(int column) const;
    void setEntryEnabled(bool on);

    QTableWidget *m_grid;
    QPushButton *m_add;
    QPushButton *m_del;
    QPushButton *m_edit;
    QPushButton *m_quit;
    QLineEdit *m_text[3] = {};
    QPushButton *m_save;
};

} // namespace korvel
