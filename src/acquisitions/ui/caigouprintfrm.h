#pragma once
#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace korvel::acquisitions {

// "采购来源打印": the suppliers of the order lines in one column; 确定 prints
// the order list of the current row's supplier, lines of every status by
// cgkid. A modeless window that stays open after printing.
class CaiGouprintfrm : public QDialog {
    Q_OBJECT
public:
    explicit CaiGouprintfrm(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    // Reads the suppliers (run when the window is made).
    void loadSuppliers();
    // 0 确定 (print), 1 取消.
    void Command1_Click(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitColumn();
    QTableWidget *m_grid;
};

// "采购打印（按日期）": two order dates (yyyy-mm-dd, masked); 确定 prints the
// order list of the lines ordered in that range, both days included, by
// order date. A box left with an impossible date says so and is emptied. A
// modeless window that stays open after printing.
class CaiGoufindDatefrm : public QDialog {
    Q_OBJECT
public:
    explicit CaiGoufindDatefrm(QWidget *parent = nullptr);

    QLineEdit *dateBox(int i) const { return m_dates[i]; }
    // The check when box i is left: an empty box or a valid date passes;
    // anything else is told, emptied and takes the focus again (false).
    bool lDate_LostFocus(int i);
    // 0 确定 (print), 1 取消.
    void Command1_Click(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isEmptyBox(int i) const;
    QLineEdit *m_dates[2] = {};
    bool m_checking = false;
};

// Registers the two dialogs ("CaiGouprintfrm", "CaiGoufindDatefrm") in
// buyForms().
void registerOrderPrintDialogs();

} // namespace korvel::acquisitions
