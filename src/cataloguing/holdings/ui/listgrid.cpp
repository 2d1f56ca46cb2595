#include "cataloguing/holdings/ui/listgrid.h"
#include "common/ui/gridformat.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

QTableView *makeListGrid(QWidget *parent, ListGridModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("Grid1"));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setFixedHeight(gridformat::px(gridformat::kHeaderTwips));
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

void selectFirstRow(QTableView *grid)
{
    const QModelIndex first = grid->model()->index(0, 0);
    grid->setCurrentIndex(first);
    grid->selectRow(0);
}

ListFormParts buildListForm(QWidget *form, const QStringList &headers, const QStringList &captions,
                            const QList<int> &order, const QList<QPair<QString, QString>> &labels)
{
    ListFormParts parts;
    parts.model = new ListGridModel(form);
    parts.model->reset(headers, 0, {});
    parts.grid = makeListGrid(form, parts.model);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions.at(i), form);
        b->setObjectName(QStringLiteral("CmdDcgl_%1").arg(i));
        parts.buttons << b;
    }
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    auto *row = new QHBoxLayout;
    for (int i : order)
        row->addWidget(parts.buttons.at(i));
    for (const auto &l : labels) {
        auto *label = new QLabel(l.second, form);
        label->setObjectName(l.first);
        label->setFont(font);
        row->addSpacing(20);
        row->addWidget(label);
        parts.labels << label;
    }
    row->addStretch();
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, gridformat::px(80));
    layout->addWidget(parts.grid, 1);
    layout->addLayout(row);
    return parts;
}

void closeForm(QWidget *form)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

} // namespace korvel
