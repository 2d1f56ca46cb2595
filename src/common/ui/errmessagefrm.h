#pragma once
#include <QDialog>

class QTextEdit;

namespace korvel {

class BrandLink;

// The error-detail window ("系统帮助信息"): the failure text of an action,
// with the maker's contact line. Shown modally through SubLib::ShowErrorMessage.
class ErrMessageFrm : public QDialog {
    Q_OBJECT
public:
    explicit ErrMessageFrm(QWidget *parent = nullptr);
    void setMessage(const QString &text);
    QString message() const;
    BrandLink *webLabel() const { return m_web; }

private:
    QTextEdit *m_text = nullptr;
    BrandLink *m_web = nullptr;
};

} // namespace korvel
