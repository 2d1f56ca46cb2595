#pragma once
// Pieces the reservation windows share: their flex grids, the busy
// pointer, the direct connection and the fonts of the designed forms.
#include "common/storecall.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace korvel {

class QueryTarget;
class ReportData;
namespace circulation {
class Reservations;
}

namespace resgrid {

// A grid's header format before and after a load, and its column widths in
// twips (0 hides a column).
struct GridLayout {
    QString emptyFormat;
    QString loadedFormat;
    QList<int> widths;
};

// The title result grid, full layout (title and author widths vary).
GridLayout fullTitles(int titleWidth = 2000, int authorWidth = 1000);
// The title result grid of the reservation form: call number with mark.
GridLayout shortTitles();
// A title's copies.
GridLayout copies();

// A read-only flex grid without row numbers, whole rows selected.
QTableWidget *makeGrid(QWidget *parent, const QString &objectName);
// The empty grid: the header, one empty row, the first cell current.
void clearGrid(QTableWidget *grid, const GridLayout &layout);
// The rows, each a list of texts in column order; the first row current.
void fillGrid(QTableWidget *grid, const GridLayout &layout, const QList<QStringList> &rows);
// Makes a row current with its whole width selected.
void selectRow(QTableWidget *grid, int row);
// A title id of a grid cell; 0 for an empty or no id.
qint64 idOf(const QTableWidget *grid, int row, int column = 0);

// The failure text alone in a message box (title "操作提示", information).
void showError(const QString &text, QWidget *parent);

// The card box's Enter: an empty card moves the focus there and clears the
// name; otherwise the reader's name is looked up and shown. A failed
// look-up keeps the name box and shows why. Returns false when the caller
// must stop (empty card or a failure).
bool lookUpReaderName(QLineEdit *card, QLineEdit *name, QWidget *parent);

// A landscape report's start: the paper prompt, then its rows read by fill
// under the busy pointer. A failure and an empty result are told; true with
// rows in *data.
bool readLandscapeReport(QWidget *parent,
                         const std::function<bool(circulation::Reservations &, ReportData *)> &fill,
                         ReportData *data);

// 宋体 at a size in points.
QFont songti(double points);

// Selects the whole text of a box whenever it gets the focus.
void selectOnFocus(QLineEdit *box);

// Opens a connection on the stored setting, makes a Store on it (with
// args after the connection) and runs read; the error text of the open or
// of the store (errorText()) when either fails, empty when read worked.
template <class Store, class... Args>
QString readWith(const std::function<bool(Store &)> &read, Args &&...args)
{
    return storeCallError<Store>(read, std::forward<Args>(args)...).value_or(QString());
}

// The title look-up of the reservation windows: the label
// "输入正题名或索书号：" (Label1_0), the box Text1 (宋体, its text selected
// on focus) and the buttons 查询( &F ) (cmdQuery) and 综合查询( &A )
// (cmdQueryAdvance, only with a host). Enter in the box and 查询 pass the
// box's text without the blanks at its ends to search; an empty box says
// "请输入检索条件！" and takes the focus. 综合查询 shows the title query
// form "图书资料查询" modally for host.
struct TitleSearch {
    QLabel *label = nullptr;
    QLineEdit *text = nullptr;
    QPushButton *query = nullptr;
    QPushButton *advanced = nullptr;
};
TitleSearch makeTitleSearch(QWidget *form, QueryTarget *host, const std::function<void(const QString &)> &search);

} // namespace resgrid
} // namespace korvel
