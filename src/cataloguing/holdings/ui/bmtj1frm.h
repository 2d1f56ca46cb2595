#pragma once
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvel {

// The workload statistics "编目统计" (编目工作量统计): the titles, copies
// and money catalogued (copies added) in a range of days, by one operator
// or by all. Modeless; keeps nothing between openings.
class BmTj1Frm : public QDialog {
    Q_OBJECT
public:
    explicit BmTj1Frm(QWidget *parent = nullptr);

    // 0 when the dates (and the operator, when counting one) are valid;
    // otherwise 1 after its message, with the focus in the box at fault.
    // Valid dates are rewritten as yyyy-MM-dd.
    int CheckInput();
    // Counts and shows the figures; a failed count shows the unexpected
    // error and no figures.
    void CountWorkload();

    QLineEdit *Text1(int index) const { return m_dates.value(index); }
    QRadioButton *Option1(int index) const { return m_options.value(index); }
    QLineEdit *Text2() const { return m_operator; }
    QLabel *Count(int index) const { return m_counts.value(index - 1); }
    QLabel *SString() const { return m_status; }
    QPushButton *CmdBmTj() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void optionChanged();
    void startCount();
    QString serverToday() const;

    QList<QLineEdit *> m_dates;
    QList<QRadioButton *> m_options;
    QLineEdit *m_operator = nullptr;
    QList<QLabel *> m_counts;
    QLabel *m_status = nullptr;
    QPushButton *m_count = nullptr;
    QPushButton *m_quit = nullptr;
};

} // namespace korvel
