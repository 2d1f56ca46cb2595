#pragma once
#include "cataloguing/editor/entryaid.h"
#include "cataloguing/editor/ui/marceditor.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace korvel {

// An entry aid over one fixed-length value: a box per element (`Text1_i`,
// captioned by `LabShuoMing_j`), the value as it is built (`textMarc`), the
// code list of the element in use (`listLx`) with its explanation
// (`richTextTS`), the drop lists (`picClick_k`, `listMenu`), and OK
// (`cmdclick_0`) and Cancel (`cmdclick_1`). The rules are EntryAidRules';
// OK hands the value to publicForm, Cancel and the close box write nothing.
class FrmHelpLR : public QDialog {
    Q_OBJECT
public:
    marced::EntryAidReceiver *publicForm = nullptr;

    QLineEdit *Text1(int i) const { return m_boxes.value(i); }
    QLabel *LabShuoMing(int j) const { return m_labels.value(j); }
    QToolButton *picClick(int k) const { return m_pics.value(k); }
    QLineEdit *textMarc = nullptr;
    QListWidget *listMenu = nullptr;
    QListWidget *listLx = nullptr;
    QTextEdit *richTextTS = nullptr;
    QPushButton *cmdclick[2] = {};

    const marced::EntryAidRules &rules() const { return m_rules; }

    // Form_Load (run by the first show): the boxes from the value handed in.
    void formLoad();
    // Rebuilds textMarc from the boxes.
    void BuildValue();
    // Shows the explanation of an entry of an element, when there is one.
    void ShowCodeNote(int element, const QString &entry);
    // picClick(k): opens the drop list of its element.
    void openDropList(int k);

protected:
    FrmHelpLR(const marced::AidTable &table, int widthTwips, int heightTwips, QWidget *parent);
    // The value handed in, and handing the result back through publicForm.
    virtual QString incoming() const = 0;
    virtual void handBack(const QString &value) = 0;

    // Places box i at (left, top) with the given width (twips).
    void placeBox(int i, int left, int top, int width);
    // Places label j at the given top, and picClick(k) right of its box.
    void placeLabel(int j, int top);
    void placeRest(int listLeft, int listWidth, QSize dropList);

    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enterBox(int i);
    void leaveBox(int i);
    bool boxKey(int i, QKeyEvent *event);
    void moveOn();
    void syncBoxes();
    void pickFromDropList();
    void leaveDropList(bool writeCode);
    void closeDropList();
    void codeListClicked();
    void codeListDoubleClicked();
    void ok();
    void fillList(QListWidget *list, const QStringList &entries);

    marced::EntryAidRules m_rules;
    QList<QLineEdit *> m_boxes;
    QList<QLabel *> m_labels;
    QList<QToolButton *> m_pics;
    int m_entered = -1; // the box entered last and not left since
    bool m_loaded = false;
    bool m_syncing = false;
};

// The leader entry aid "头标区辅助录入": publicTouBiao in, the 24-character
// leader back through publicForm->setPublicTouBiao.
class frmHelpLR000 : public FrmHelpLR {
    Q_OBJECT
public:
    explicit frmHelpLR000(QWidget *parent = nullptr);
    QString publicTouBiao;

protected:
    QString incoming() const override { return publicTouBiao; }
    void handBack(const QString &value) override;
};

// The field-100 entry aid "100字段辅助录入": public100ZD in, the 36
// characters of 100 $a back through publicForm->setPublic100ZD.
class frmHelpLR100 : public FrmHelpLR {
    Q_OBJECT
public:
    explicit frmHelpLR100(QWidget *parent = nullptr);
    QString public100ZD;

protected:
    QString incoming() const override { return public100ZD; }
    void handBack(const QString &value) override;
};

// The aids the editor opens on Ctrl+E: the leader aid on the leader row,
// the field-100 aid on subfield a of 100, shown modally through the seam.
EntryAids standardEntryAids();

} // namespace korvel
