#pragma once
#include "common/ui/listgridmodel.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTableView>
#include <functional>

class QLabel;
class QPushButton;

namespace korvel {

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

// Closes a form, with its window in the main window's area when it has one.
void closeForm(QWidget *form);

} // namespace korvel
