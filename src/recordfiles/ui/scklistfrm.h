#pragma once
#include <QList>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace korvel::recordfiles {

// "书目详细资料-书册信息": one title of zsk over the grid of all its copies,
// each with its loan state and the due date of its loan. A window of its
// own beside the title list; "&X 退 出", Enter and Esc close it.
class SCKListFrm : public QWidget {
    Q_OBJECT
public:
    explicit SCKListFrm(QWidget *owner = nullptr);

    // Fills the window for the title (nothing for an id below 1); a title
    // that is not there, or cannot be read, gives the empty state.
    void InfoLoad(qint64 zskid);
    // Fills the copies grid and 册数.
    void CopyLoad(qint64 zskid);
    // The empty copies grid.
    void gridInit();
    void gridFix();

    QLabel *LabelZSK(int index) const { return m_values.value(index); }
    QTableWidget *Grid1() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QLabel *> m_values;
    QTableWidget *m_grid = nullptr;
};

} // namespace korvel::recordfiles
