#pragma once
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korvel::acquisitions {

// The order form as the duplicate check fills it (CaiGoufrm): its boxes by
// index (orderentry.h), and the start of a new order.
class OrderBoxes {
public:
    virtual ~OrderBoxes() = default;
    virtual QLineEdit *box(int i) const = 0;
    virtual QString boxText(int i) const = 0;
    virtual void setBoxText(int i, const QString &text) = 0;
    virtual void beginNewOrder() = 0;
};

// The duplicate check "检索结果" that every new order begins with: one
// search by ISBN or title over the catalogue, the open orders and the
// copy-cataloguing store (DuplicateCheck). Without a hit it prepares the
// order form for the new order and closes; with hits it lists them, and
// "&N  新增" starts the order anyway, "&C  套录" copies the found record.
// Modal, over the order form.
class loadCheckDatafrm : public QDialog {
    Q_OBJECT
public:
    // orderForm is the order form's window, order its boxes.
    loadCheckDatafrm(QWidget *orderForm, OrderBoxes *order, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_text; }
    // 确定 (0), 新增 (1), 套录 (2), 取消 (3).
    void Command1_Click(int index);
    // The search box left: trimmed, and hyphenated when searching by ISBN.
    void Text1_LostFocus();
    // Chooses ISBN (true) or title and empties the search box.
    void chooseIsbn(bool isbn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void loadData();
    void prepareNewOrder(bool lookUpPublisher);
    void copyFoundRecord();
    void popup(const QPoint &at);

    QPointer<QWidget> m_orderForm;
    OrderBoxes *m_order;
    QTableWidget *m_grid;
    QRadioButton *m_isbn;
    QRadioButton *m_title;
    QLineEdit *m_text;
    QPushButton *m_buttons[4] = {};
    QString m_searchText;
    bool m_searchByIsbn = true;
};

} // namespace korvel::acquisitions
