#pragma once
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace korvel {

// The accepted-orders list "采购编目": the orders acquisitions has accepted
// and cataloguing has not yet handled. Choosing one (编目, a double-click or
// Enter in the grid) closes the list and opens the title-and-copies form in
// mode "G" for that order. Shown modally; read anew at every showing.
class CgbmFrm : public QDialog {
    Q_OBJECT
public:
    explicit CgbmFrm(QWidget *parent = nullptr);

    // Reads the orders into Grid1 (done by the constructor); false after a
    // message when they cannot be read.
    bool loadOrders();
    // Chooses the order of the grid's current row (Command1(0)).
    void chooseOrder();
    // The order id of the current row: 0 when none can be read.
    int currentOrderId() const;
    // Lays out the header row and the column widths.
    void grid_Fix();
    void grid_Width();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *m_grid;
    QPushButton *m_choose;
    QPushButton *m_close;
};

} // namespace korvel
