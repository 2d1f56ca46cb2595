#pragma once
#include <QWidget>

class QRadioButton;

namespace korvel::acquisitions {

// The money statistics chooser "采购金额统计": seven options, none set at
// first; 确定 hands the first one set to the find form (its printType,
// doType "totaltotal") and stays open; with none set it does nothing.
class totalPrintfrm : public QWidget {
    Q_OBJECT
public:
    explicit totalPrintfrm(QWidget *parent = nullptr);

    // The statistic code of an option ("tclasscode" … "tjine").
    static QString printTypeName(int option);
    QRadioButton *option(int i) const { return m_options[i]; }
    // 0 确定, 1 取消.
    void Command1_Click(int index);

private:
    QRadioButton *m_options[7];
};

} // namespace korvel::acquisitions
