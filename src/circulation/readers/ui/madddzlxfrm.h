#pragma once
#include "circulation/readers/readertypes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korvel::circulation {

// The name dialogs of the reader types and units: one name box and the
// buttons 保存增加, 保存退出 and 取消退出. The list window hands over its
// rows as tRs; what the dialog adds or renames is in them when it closes.
class NameDialog : public QDialog {
    Q_OBJECT
public:
    NameList *tRs = nullptr;

    // "A" adds, "E" renames (any case).
    void SetDataMode(const QString &mode);
    QString DataMode() const { return m_mode; }
    // 1 empties the name box; any other value shows the current row's name.
    void InfoLoad(int varNew);

    QLineEdit *text1() const { return m_text1; }
    QPushButton *cmdAdd() const { return m_add; }
    QPushButton *cmdSave() const { return m_save; }

protected:
    NameDialog(const QString &objectName, const QString &caption, const QString &label, QWidget *parent);
    // Saves the box; true when the dialog may go on (CmdAdd: stays open
    // with an empty box; CmdSave: closes).
    virtual bool save(bool closing) = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void restart();

    QString m_mode;
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_quit = nullptr;
};

// "Korvel-增加读者类型": adds a type with its rules row, or renames one.
class MaddDzlx1Frm : public NameDialog {
    Q_OBJECT
public:
    explicit MaddDzlx1Frm(QWidget *parent = nullptr);

protected:
    bool save(bool closing) override;
};

// "增加读者单位": adds or renames a unit.
class MadddzdwFrm : public NameDialog {
    Q_OBJECT
public:
    explicit MadddzdwFrm(QWidget *parent = nullptr);

protected:
    bool save(bool closing) override;
};

// "Korvel-定义 读者类型&单位": the list of reader types or of reader units,
// with 增加, 修改, 删除 and 退出.
class MadddzlxFrm : public QDialog {
    Q_OBJECT
public:
    explicit MadddzlxFrm(QWidget *parent = nullptr);

    // 0 shows the types, 1 the units; other values do nothing.
    void LoadCombo(int varType);
    NameKind kind() const { return m_kind; }
    const NameList &rows() const { return m_rows; }

    QTableWidget *grid1() const { return m_grid; }
    QRadioButton *option1(int i) const { return m_option[i]; }
    QPushButton *cmdDzcs(int i) const { return m_cmd[i]; }

    void addEntry();
    void renameEntry();
    void deleteEntry();

private:
    void loadList(NameKind kind);
    void bindGrid();
    void openDialog(bool adding);

    NameKind m_kind = NameKind::Type;
    NameList m_rows;
    QRadioButton *m_option[2] = {};
    QTableWidget *m_grid = nullptr;
    QPushButton *m_cmd[4] = {};
};

} // namespace korvel::circulation
