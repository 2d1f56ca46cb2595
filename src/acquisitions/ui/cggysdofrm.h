#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace korvel::acquisitions {

// The supplier form: adds a supplier (doLeibie 0 for the list, 2 for the
// order form) or edits one (1, the list's current row, found again by the
// name it loaded, doName). The name is checked when its box is left; an
// edit writes only the changed fields. A saved supplier goes into the
// list's grid; one added for the order form hands the focus back to the
// order's supplier box. Modeless, one at a time; closed it is 6.
class cgGYSdofrm : public QWidget {
    Q_OBJECT
public:
    explicit cgGYSdofrm(int doLeibie, QWidget *parent = nullptr);
    ~cgGYSdofrm() override;

    // The open form, if any.
    static cgGYSdofrm *openForm();
    // From the supplier list cgGYSfrm, its grid given: 增加 (a fresh form,
    // mode 0) or 修改 (mode 1 on the grid's current row; an open form is
    // taken over).
    static cgGYSdofrm *openForList(QTableWidget *listGrid, bool edit);
    // From the order form: a fresh form in mode 2 with the typed name.
    static cgGYSdofrm *openForOrder(const QString &name, QLineEdit *orderSupplierBox);

    int doLeibie = 0;
    QString doName;

    QLineEdit *box(int i) const { return m_boxes.value(i); }
    QComboBox *typeBox() const { return m_type; }
    // Loads the list's current row for editing.
    void loadData();
    // 保存增加 (0), 保存 (1), 关闭 (2).
    void Command1_Click(int index);
    // A box left: trimmed; the name is checked against the suppliers.
    void Text1_LostFocus(int i);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QStringList values() const;
    void resetForAdd();
    bool insertSupplier();
    // The name was given to another supplier at another desk meanwhile:
    // told as the name box tells it; false.
    bool nameTakenMeanwhile();
    bool updateSupplier();

    QList<QLineEdit *> m_boxes;
    QComboBox *m_type;
    QList<bool> m_changed;
    QString m_lastFreeName;
    QPointer<QTableWidget> m_list;
    QPointer<QLineEdit> m_orderBox;
    bool m_loading = false;
};

} // namespace korvel::acquisitions
