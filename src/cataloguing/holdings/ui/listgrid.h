#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTableView>
#include <functional>

class QLabel;
class QPushButton;

namespace korvel {

// The model of a list grid bound to a whole result: the header texts and
// a function that gives the text of a cell. With no row it shows one
// empty row, so a blank first cell means an empty list. Every cell is
// centred.
class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Cell = std::function<QString(int row, int column)>;

    explicit ListGridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows `rows` rows under headers; cell gives each text.
    void reset(const QStringList &headers, int rows, Cell cell);
    // The data rows (0 for the one empty row).
    int dataRows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    int m_rows = 0;
    Cell m_cell;
};

// The list grid Grid1 of the holdings forms: whole rows selected, header
// row 350 twips high.
QTableView *makeListGrid(QWidget *parent, ListGridModel *model);
// Makes row 0 current with the whole row selected.
void selectFirstRow(QTableView *grid);
// What the list forms of this folder share: the grid Grid1 on top, the
// button array CmdDcgl along the bottom and the total labels to the right
// of the buttons, in 宋体 10.5 points.
struct ListFormParts {
    QTableView *grid = nullptr;
    ListGridModel *model = nullptr;
    QList<QPushButton *> buttons;  // by index: CmdDcgl_0, CmdDcgl_1 …
    QList<QLabel *> labels;        // in the order given
};
// Builds them on form: the grid with headers and one empty row, the buttons
// with their captions (by index) placed from left to right in `order`, and
// the labels (objectName, text).
ListFormParts buildListForm(QWidget *form, const QStringList &headers, const QStringList &captions,
                            const QList<int> &order, const QList<QPair<QString, QString>> &labels);

// The hourglass pointer for the length of a scope.
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
};

// Closes a form, with its window in the main window's area when it has one.
void closeForm(QWidget *form);

} // namespace korvel
