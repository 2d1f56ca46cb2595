#pragma once
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel {

class cTooltip;

// "读者预约图书管理": finds a title, chooses it and one of its copies, names
// the reader (typed or picked with "选择读者") and places a reservation of
// the title after the checks (right, quota, an earlier reservation, a copy
// on the shelf). "退出(&Q)" resets and hides the window; it stays loaded.
// One instance: from the menu an owned window, from the loan desk modal
// (open(), which brings a shown window forward instead).
class FrmTushuYuYue : public QDialog {
    Q_OBJECT
public:
    explicit FrmTushuYuYue(QWidget *parent = nullptr);
    ~FrmTushuYuYue() override;

    // The registry's factory: a new window, or null after bringing the one
    // already shown to the front (a hidden one is replaced).
    static QWidget *open(QWidget *parent);
    static FrmTushuYuYue *instance();

    void clearTitleGrid();
    void clearCopyGrid();
    void searchTitles(const QString &text);
    void loadCopies(qint64 titleId);
    QString buildTitleTip(qint64 titleId, bool *ok = nullptr);

    void Grid1_Click();
    void Grid2_Click();
    void cmdDuZhe_Click();
    // Enter in either reader box: the reader's name, then the reservation.
    void Text2_Enter();
    void placeReservation();   // "预约(&Y)"
    void quit();               // "退出(&Q)"

    cTooltip *tooltip() const { return m_tips; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refuse(const QString &text);
    void selectCard();

    QLineEdit *m_text1;
    QLineEdit *m_card;
    QLineEdit *m_name;
    QTableWidget *m_titles;
    QTableWidget *m_copies;
    QLabel *m_bookName;
    QLabel *m_barCode;
    QLabel *m_isbn;
    QPushButton *m_reserve;
    cTooltip *m_tips;
};

} // namespace korvel
