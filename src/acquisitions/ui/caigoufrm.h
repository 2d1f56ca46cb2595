#pragma once
#include "acquisitions/listprotocol.h"
#include "acquisitions/ui/loadcheckdatafrm.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvel {
class Connection;
}

namespace korvel::acquisitions {

// The purchase order form "采购订单": one order line at a time, walked
// through a set of order ids with |< << >> >| (Alt+F/P/N/L). addType is 1
// while a new order is entered, 10 while the order shown is edited and
// 100 with no order in hand (the boxes then take no typing). Each box is
// checked when it is left; 增加 starts a new order with the duplicate check
// (loadCheckDatafrm); 保存 validates and stores it (OrderStore). A changed
// order is offered for saving before navigation and the buttons. A
// top-level window that deletes itself when closed.
class CaiGoufrm : public QWidget, public ListTarget, public OrderBoxes {
    Q_OBJECT
public:
    explicit CaiGoufrm(QWidget *parent = nullptr);
    ~CaiGoufrm() override;

    int addType = 100;
    qint64 cgkIDs = 0;

    QLineEdit *box(int i) const override { return m_boxes.value(i); }
    QString boxText(int i) const override;
    // Writes a box as a program does (the duplicate check); in modes 1 and
    // 10 it counts as a change.
    void setBoxText(int i, const QString &text) override;

    // Mode 1: a new order is entered (the duplicate check fills the boxes).
    void beginNewOrder() override { setMode(1); }

    // The list protocol: the navigation set is "cgk" + iiWhere by id.
    QString fixture_Where() const override { return QString(); }
    SqlWhere total_Where() const override { return m_totalWhere; }
    QString orderby_String() const override { return m_orderby; }
    bool loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby) override;

    // Navigation: 0 first, 1 previous, 2 next, 3 last (the save question first).
    void Command1_Click(int index);
    // 增加, 保存, 查找, 浏览, 关闭 (indexes 0, 2, 3, 4, 5).
    void Command2_Click(int index);
    // The check of a box when it is left (modes 1 and 10).
    void Text1_LostFocus(int i);
    // The pick list of a box (0, 10, 12, 13, 15).
    void showList(int boxIndex);
    // Validates and stores; false when refused or failed.
    bool save();
    // 浏览: a new order browser over this form's condition and order.
    void browse();
    // True when a box changed since the order was shown or saved.
    bool changed() const;
    // The supplier form opened from the supplier box (null when none).
    QWidget *supplierForm() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOrder();
    void setMode(int mode);
    void clearBoxes(bool keepSupplier = false);
    void clearFlags();
    bool askToSave();
    void refuse(int i, const QString &message);
    // Opens the action's connection; false after showing why it failed.
    bool openConnection(Connection &conn);
    void checkIsbn(QLineEdit *b);

    QList<QLineEdit *> m_boxes;
    QList<bool> m_changed;
    QCheckBox *m_received = nullptr;
    QPushButton *m_save = nullptr;
    QList<qint64> m_ids;
    qint64 m_pos = 0;
    SqlWhere m_totalWhere;
    QString m_orderby;
    bool m_saveFailed = false;
    bool m_checking = false;
};

} // namespace korvel::acquisitions
