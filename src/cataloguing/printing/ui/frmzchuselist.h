#pragma once
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvel {

// 种次号使用情况列表: the book numbers in use under a classification prefix,
// one line per title ("class number  |  book number"), by book number.
class FrmZchUseList : public QDialog {
    Q_OBJECT
public:
    explicit FrmZchUseList(QWidget *parent = nullptr);

    QLineEdit *Text1() const { return m_text; }
    QListWidget *List1() const { return m_list; }
    QPushButton *cmdQuery() const { return m_query; }

    // Lists the numbers under the prefix in Text1; a blank prefix keeps the
    // list. A failed read shows the database's text.
    void query();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_text = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_query = nullptr;
};

} // namespace korvel
