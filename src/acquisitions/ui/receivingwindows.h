#pragma once
#include "acquisitions/receiving.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace korvel::acquisitions {

class TickGrid;

// Brings a window of the receiving road to the front: a child window goes
// into the main window's area (maximised, the first time) and is hidden and
// shown again; without a main window it is shown on its own.
void showReceivingChild(QWidget *w);

// The supplier dialog "采购验收": the supplier typed or picked (its open
// lines only; containment without case) loads that supplier's open order
// lines into the receiving window. It stays open for the next supplier.
class YanShoudofrm : public QWidget {
    Q_OBJECT
public:
    // The open dialog, or a new one.
    static YanShoudofrm *instance();
    // Shows the dialog (a new one when it was closed) in front.
    static void showAgain();

    QLineEdit *Text1() const { return m_text; }
    void Command1_Click(int index);
    void Command2_Click();
    // Loads the supplier's open lines into YanShoufrm; false with a message
    // when there are none or the read failed.
    bool showOpenOrders();

private:
    explicit YanShoudofrm(QWidget *parent = nullptr);
    QLineEdit *m_text;
};

// The receiving window "采购验收管理": one supplier's open lines over the
// tick grid; 选择, 取消选择, 验收 (the acceptance dialog) and 关闭.
class YanShoufrm : public QWidget {
    Q_OBJECT
public:
    // The grid's columns.
    enum Column { Key, OrderDate, Mark, Ordered, Received, Title, Isbn, Edition, Price };

    // The open window, or null.
    static YanShoufrm *openForm();
    // The open window, or a new one (not shown).
    static YanShoufrm *instance();

    QString doLaiYuan;

    void loadData(const QList<OpenLine> &lines);
    TickGrid *grid() const { return m_grid; }
    void Command1_Click(int index);
    void popup(const QPoint &at);

    // Sums up the ticked lines and shows the acceptance dialog.
    void prepareYS();
    // Writes the acceptance of the ticked lines; they leave the grid once it
    // is committed. All or nothing; a failure is told and keeps the grid.
    bool addYS(const QString &iBatch, const Money &iJine, const QString &iFP, const QString &iSJ);

private:
    explicit YanShoufrm(QWidget *parent = nullptr);
    TickGrid *m_grid;
};

// The acceptance dialog: batch, amount, invoice or receipt; 确定 checks
// them and has the receiving window write the acceptance.
class YanShouAddfrm : public QDialog {
    Q_OBJECT
public:
    YanShouAddfrm(YanShoufrm *receiving, QWidget *parent = nullptr);

    // Box n: 0 source, 1 batch, 2 amount, 3 invoice, 4 receipt.
    QLineEdit *Text1(int n) const { return m_boxes[n]; }
    // The amount box's check on leaving; false when its text was refused.
    bool Text1_LostFocus(int n);
    void Command1_Click(int index);

private:
    QPointer<YanShoufrm> m_receiving;
    QLineEdit *m_boxes[5];
};

// The chooser "补 定 单": a batch, a supplier or both (each with its pick
// list over the short lines) load the short lines into YanShouBDD.
class YanShouBDDfrm : public QWidget {
    Q_OBJECT
public:
    static YanShouBDDfrm *instance();
    static void showAgain();

    // Box 0 the batch, 1 the supplier.
    QLineEdit *Text1(int n) const { return m_boxes[n]; }
    void Command1_Click(int index);
    void Command2_Click(int index);
    bool loadShortRows();

private:
    explicit YanShouBDDfrm(QWidget *parent = nullptr);
    QLineEdit *m_boxes[2];
};

// The supplementary-order window "补定单浏览": the short lines over the
// tick grid; 选择, 取消选择, 补定 and 关闭.
class YanShouBDD : public QWidget {
    Q_OBJECT
public:
    enum Column { Key, Mark, Isbn, Title, Author, Edition, Price, Ordered, Missing, Reorder };

    static YanShouBDD *openForm();
    static YanShouBDD *instance();

    void loadData(const QList<ShortLine> &lines);
    TickGrid *grid() const { return m_grid; }
    void Command1_Click(int index);
    void popup(const QPoint &at);
    // Asks, then closes the chosen short lines and orders their copies
    // again, all or nothing; the lines leave the grid once committed.
    void makeSupplementaryOrders();

private:
    explicit YanShouBDD(QWidget *parent = nullptr);
    TickGrid *m_grid;
};

// Registers 书目验收 (YanShoudofrm) and 补 定 单 (YanShouBDDfrm).
void registerReceivingForms();

} // namespace korvel::acquisitions
