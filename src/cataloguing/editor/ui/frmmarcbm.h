#pragma once
#include "cataloguing/editor/ui/marceditor.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

class QFrame;
class QPushButton;

namespace korvel {

// The MARC editor window "编辑marc数据" of CatDesk: the record grid with its
// cell editors, pick lists and menu (MarcEditor), and five commands:
// 0 "&B 标准式" and 1 "&K 卡片式" show the rebuilt record in the card view,
// 2 "&J 校对" checks it, 3 "&S 保存" rebuilds it into nowMarc after asking,
// 4 "&Q 退出" closes after asking. The opener may set nowMarc before the
// window is shown and read it after it closes. Ctrl+E on the leader row
// and on 100 $a opens the entry aids, which hand their value back here.
class FrmMarcBm : public QDialog, public marced::EntryAidReceiver {
    Q_OBJECT
public:
    explicit FrmMarcBm(QWidget *parent = nullptr, const marced::EditorFiles &files = marced::EditorFiles());

    QByteArray nowMarc; // the record the window holds

    MarcEditor &editor() { return *m_editor; }
    QPushButton *cmdClick(int index) const { return m_buttons.value(index); }

    // Form_Load: clears the edit state and parses nowMarc into the grid
    // (run by the first show).
    void formLoad();
    void cmdClickClicked(int index);

    // The entry aids' hand-back: the editor's member of the same name.
    void setPublicTouBiao(const QString &leader) override;
    void setPublic100ZD(const QString &field100a) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showCard(const QString &view);
    void save();
    bool confirmQuit();

    MarcEditor *m_editor = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_loaded = false;
    bool m_closing = false;
};

} // namespace korvel
