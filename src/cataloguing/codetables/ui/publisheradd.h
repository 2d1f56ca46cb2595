#pragma once
#include "cataloguing/codetables/publishers.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korvel {

class publisherfrm;

// The publisher entry dialog: adds publishers one after another
// ("添加出版社资料") or changes one ("修改出版社资料"). Every save writes the
// saved values into the publisher list that opened it.
class publisherAdd : public QDialog {
    Q_OBJECT
public:
    // doType 1 adds, 2 edits the row doIDs, whose fields the dialog loads.
    publisherAdd(publisherfrm *list, int doType, int doIDs, QWidget *parent = nullptr);

    // 1 add, 2 edit; both are 0 once the dialog has closed.
    int doType = 0;
    int doIDs = 0;

    // The fields: 0 编号 (ISBN prefix), 1 出版地, 2 出版社.
    QLineEdit *Text1(int index) const { return m_fields[index]; }
    QPushButton *Command1(int index) const { return m_buttons[index]; }
    // 0 保存增加 (save, then a new empty entry), 1 保存 (save and close), 2 关闭.
    void Command1_Click(int index);
    // The values loaded for editing.
    const PublisherFields &loaded() const { return m_loaded; }

protected:
    void done(int result) override;

private:
    void loadRow();
    PublisherFields fields() const;
    bool checkEntry(Publishers &publishers);
    // Inserts (adding) or updates (editing) after the entry check; false
    // after its message.
    bool save(const PublisherFields &now);
    void refuseEmpty(int field);
    void toAddMode();

    publisherfrm *m_list;
    QLineEdit *m_fields[3] = {};
    QPushButton *m_buttons[3] = {};
    PublisherFields m_loaded;
};

} // namespace korvel
