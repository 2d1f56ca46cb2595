#pragma once
#include <QWidget>

class QLineEdit;
class QTableWidget;

namespace korvel {

// "图书预约信息查看": the reservations of one reader, named by card number
// or picked with "选择读者": title, held copy, dates and whether a copy is
// held. Only reads.
class FrmTuShuYuyueList : public QWidget {
    Q_OBJECT
public:
    explicit FrmTuShuYuyueList(QWidget *parent = nullptr);

    void clearReservationGrid();
    void loadReservations(const QString &readerCode);
    void cmdYuYue_Click(int index);   // 0 "查看(&Y)", 1 "退出(&Q)"
    void cmdDuZhe_Click();
    void Text2_Enter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_card;
    QLineEdit *m_name;
    QTableWidget *m_grid;
};

} // namespace korvel
