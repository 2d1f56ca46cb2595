#pragma once
#include <QList>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace korvel::search {

// "书目详细资料-书册信息": one title's fields over the grid of all its
// copies with their state and the due date of a current loan. A window of
// its own; Enter and Esc close it.
class SCKListFrm : public QWidget {
    Q_OBJECT
public:
    explicit SCKListFrm(QWidget *owner = nullptr);

    // Fills the window for the title; nothing for an id below 1.
    void InfoLoad(qint64 zskid);
    // Fills the copies grid and label 12 (册数).
    void LoadCopies(qint64 zskid);
    // The empty copies grid.
    void ClearCopies();
    void gridFix();

    QLabel *valueLabel(int index) const { return m_values.value(index); }
    QTableWidget *grid() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QLabel *> m_values;
    QTableWidget *m_grid = nullptr;
};

} // namespace korvel::search
