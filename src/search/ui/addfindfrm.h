#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace korvel::search {

class ZSKListFrm;

// The single-field search dialog: one value of one field (LoadFind's key)
// fills the result list, which list() gives (opening it when needed).
class AddFindFrm : public QDialog {
    Q_OBJECT
public:
    explicit AddFindFrm(std::function<ZSKListFrm *()> list, QWidget *parent = nullptr);

    // Keeps the key and sets the caption and the prompt.
    void LoadFind(const QString &varFindKey);
    // The search of CmdQuery (and Enter).
    void CmdQuery_Click();

    QString key() const { return m_key; }

private:
    std::function<ZSKListFrm *()> m_list;
    QString m_key;
    QLabel *m_title = nullptr;
    QLineEdit *m_text = nullptr;
};

} // namespace korvel::search
