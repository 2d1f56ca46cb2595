#pragma once
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace korvel {

// 新书通报: a range of cataloguing days and, optionally, of barcodes; 打印
// shows the bulletin (NewBookBulletin::printNewBook) in a report window and
// closes the dialog. Opened without being modal.
class FrmNewBookPrint : public QDialog {
    Q_OBJECT
public:
    explicit FrmNewBookPrint(QWidget *parent = nullptr);

    QLineEdit *textDate(int index) const { return m_dates[index]; }
    QLineEdit *Text1(int index) const { return m_barcodes[index]; }
    QCheckBox *Check1() const { return m_check; }
    QPushButton *cmdClick(int index) const { return m_buttons[index]; }
    // The report window of the last print; null when none was shown.
    QWidget *reportWindow() const { return m_report; }

    void check1Clicked();
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The date in box index, rewritten as yyyy-mm-dd; an invalid QDate after
    // telling why (focus in that box).
    QDate takeDate(int index);

    QLineEdit *m_dates[2] = {};
    QLineEdit *m_barcodes[2] = {};
    QCheckBox *m_check = nullptr;
    QPushButton *m_buttons[2] = {};
    QPointer<QWidget> m_report;
};

} // namespace korvel
