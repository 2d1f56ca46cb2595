#pragma once
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

namespace korvel {

class BmcsFrm;

// The entry dialog of one code-table page (see CodePage): checks the
// fields, refuses a row that exists already, inserts the row, appends it
// to the parameters dialog's list and empties itself for the next entry.
// It stays open until 退出 or Esc.
class AddCodeFrm : public QDialog {
    Q_OBJECT
public:
    // page 0 to 3; list is the parameters dialog that receives the new rows.
    AddCodeFrm(int page, BmcsFrm *list, QWidget *parent = nullptr);

    int page() const { return m_page; }
    // The fields in order: "Text1" alone, or "Text1_0" and "Text1_1".
    QLineEdit *Text1(int index = 0) const { return m_fields.value(index); }
    QPushButton *CmdSave() const { return m_save; }

    // 保存.
    void CmdSave_Click();

private:
    void clearFields();

    int m_page;
    BmcsFrm *m_list;
    QList<QLineEdit *> m_fields;
    QPushButton *m_save;
    QPushButton *m_quit;
};

// The four dialogs by their names.
class AddWxlxFrm : public AddCodeFrm {
    Q_OBJECT
public:
    explicit AddWxlxFrm(BmcsFrm *list, QWidget *parent = nullptr) : AddCodeFrm(0, list, parent) {}
};
class AddFlhFrm : public AddCodeFrm {
    Q_OBJECT
public:
    explicit AddFlhFrm(BmcsFrm *list, QWidget *parent = nullptr) : AddCodeFrm(1, list, parent) {}
};
class AddZzhFrm : public AddCodeFrm {
    Q_OBJECT
public:
    explicit AddZzhFrm(BmcsFrm *list, QWidget *parent = nullptr) : AddCodeFrm(2, list, parent) {}
};
class AddCzkFrm : public AddCodeFrm {
    Q_OBJECT
public:
    explicit AddCzkFrm(BmcsFrm *list, QWidget *parent = nullptr) : AddCodeFrm(3, list, parent) {}
};

// The entry dialog of a page, owned by the caller.
AddCodeFrm *makeCodeEntryDialog(int page, BmcsFrm *list);

} // namespace korvel
