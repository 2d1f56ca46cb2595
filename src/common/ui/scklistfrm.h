#pragma once
#include "common/titledetails.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QTableWidget;

namespace korvel {

class Connection;

// What differs between the programs that open the title details window.
struct TitleDetailsLook {
    QString callNumberCaption;  // caption of label 0
    QString titleCaption;       // caption of label 2
    titledetails::CallNumber callNumber = titledetails::CallNumber::WithMark;
    titledetails::DueDates dueDates = titledetails::DueDates::LiveCopies;
    QSize sizeTwips;
    int valuesRight = 0;  // the right edge of the right-hand value labels, in twips
    // True: the fields stand in a sunken box and the grid lies over a
    // visible "&X 退 出" at the bottom right. False: fields and grid fill the
    // window and the button lies below its visible area.
    bool boxed = false;
    // Opens the program's connection; false after the program's own message.
    std::function<bool(Connection &conn)> open;
};

// "书目详细资料-书册信息": one title of zsk over the grid of all its copies,
// each with its state, whether it may be lent and the due date of its loan.
// A window of its own beside the list that opens it; "&X 退 出", Enter and
// Esc close it. Nothing of it reaches the user as a message: a title that
// cannot be read shows the empty state.
class SCKListFrm : public QWidget {
    Q_OBJECT
public:
    explicit SCKListFrm(const TitleDetailsLook &look, QWidget *owner = nullptr);

    // Fills *kept (made first when it is gone) for the title and shows it
    // modeless in the normal state, on top.
    static void showTitle(QPointer<SCKListFrm> *kept, const TitleDetailsLook &look, QWidget *owner, qint64 zskid);

    // Fills the window for the title; nothing for an id below 1. A title
    // that is not there, or cannot be read, gives the caption "…-->(空)",
    // empty labels and the empty copies grid.
    void InfoLoad(qint64 zskid);
    // Fills the copies grid and 册数 (label 12); copies that cannot be read
    // leave the empty grid and 册数 as it was.
    void LoadCopies(qint64 zskid);
    // The empty copies grid: the headers over one blank row.
    void ClearCopies();
    // The column widths: 卷 次, 价 格, 状 态 and 可借否 910 twips, the other
    // three a third each of the rest, less room for the scroll bar when not
    // every row fits.
    void gridFix();

    QLabel *valueLabel(int index) const { return m_values.value(index); }
    QTableWidget *grid() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillCopies(Connection &conn, qint64 zskid);

    TitleDetailsLook m_look;
    QList<QLabel *> m_values;
    QTableWidget *m_grid = nullptr;
};

} // namespace korvel
