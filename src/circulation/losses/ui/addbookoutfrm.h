#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvel {

// The write-off entry dialog "藏书注销帐": a new write-off (mode "A"), which
// writes the BookOut row and marks the copy 注销 in one transaction, or an
// existing one (mode "E"), whose title, author, price, cause and remark
// may be changed. The register opens it modally after SetDataMode and
// InfoLoad; the rules live in circulation::WriteOffs.
class AddBookOutFrm : public QDialog {
    Q_OBJECT
public:
    explicit AddBookOutFrm(QWidget *parent = nullptr);

    void SetDataMode(const QString &varDataMode);
    // 0 or less: a new write-off (number "0", the operator, today, cause
    // "丢失"); otherwise that BookOut row (OK disabled when it is gone).
    void InfoLoad(qint64 varBookOutID);
    QString dataMode() const { return m_mode; }
    // Text1(0) number, 1 title, 2 author, 3 barcode, 4 price, 5 remark,
    // 6 operator, 7 date.
    QLineEdit *box(int index) const { return m_text[index]; }

    // The barcode check (add mode): true when the barcode may be written
    // off; the copy's title, author and price are then filled from BookV.
    bool LookUpBarcode();
    void CmdSave_Click();
    enum class SaveEnd { DateRefused, Failed, Done };
    SaveEnd SaveWriteOff();
    void Text1_LostFocus(int index);

private:
    bool checkDateBox();
    void inform(const QString &text);

    QString m_mode;
    QLineEdit *m_text[8] = {};
    QComboBox *m_cause = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace korvel
