#include "common/ui/browsewindow.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using korvel::BrowseWindow;

namespace {

const QStringList kHeaders{QStringLiteral("key"), QStringLiteral("书名"), QStringLiteral("册数")};

class Browser : public BrowseWindow {
public:
    Browser() : BrowseWindow(QStringLiteral("Browser"), QStringLiteral("浏览"))
    {
        setColumns(kHeaders, {0, kFlexible, 600}, 600);
        initGrid();
    }
    void runCommand(int) override {}

    // Shows one row a key: the key, a title of its own and a count.
    void list(const QStringList &keys)
    {
        QList<QStringList> rows;
        for (const QString &k : keys)
            rows << QStringList{k, QStringLiteral("书") + k, QStringLiteral("1")};
        setGridRows(kHeaders, rows);
    }
    QStringList keys() const
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << keyCell(r);
        return out;
    }
};

QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

TEST(BrowseWindow, RemovingKeyRowsKeepsTheOthersWithTheirCellsAndOneEmptyRow)
{
    struct Case {
        const char *name;
        QStringList shown;
        QStringList removed;
        QStringList left;
    };
    const Case cases[] = {
        {"a run in the middle", numbers(1, 6), {"5", "4", "3", "2"}, {"1", "6"}},
        {"rows apart, first and last", numbers(1, 6), {"6", "3", "1"}, {"2", "4", "5"}},
        {"every row", numbers(1, 3), {"3", "2", "1"}, {""}},
        {"keys not shown and an empty key", numbers(1, 2), {"9", ""}, {"1", "2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Browser w;
        w.list(c.shown);
        w.removeKeyRows(c.removed);
        EXPECT_EQ(w.keys(), c.left);
        EXPECT_EQ(w.dataRowCount(), c.left == QStringList{""} ? 0 : c.left.size());
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (!w.keyCell(r).isEmpty())
                EXPECT_EQ(w.grid()->cellText(r, 1), QStringLiteral("书") + w.keyCell(r));
    }
}

TEST(BrowseWindow, SelectedKeysRunBottomUpWhicheverEndIsCurrent)
{
    Browser w;
    w.list(numbers(1, 5));
    // Freshly shown: the first row current and selected.
    EXPECT_EQ(w.currentRow(), 0);
    EXPECT_EQ(w.selectionEnd(), 0);
    EXPECT_EQ(w.selectedKeysBottomUp(), QStringList{"1"});
    for (int current : {1, 3}) {
        SCOPED_TRACE(current);
        w.grid()->clearSelection();
        w.grid()->setCurrentCell(current, 0, QItemSelectionModel::NoUpdate);
        w.grid()->setRowsSelected(1, 3);
        EXPECT_EQ(w.selectionEnd(), current == 1 ? 3 : 1);
        EXPECT_EQ(w.selectedKeysBottomUp(), (QStringList{"4", "3", "2"}));
    }
    // The empty grid has no key to give.
    w.initGrid();
    EXPECT_TRUE(w.selectedKeysBottomUp().isEmpty());
}

TEST(BrowseWindow, ShowsRowsUnderTheirHeadersWithTheKeyHidden)
{
    Browser w;
    w.resize(800, 600);
    w.show();
    auto *g = w.grid();
    // Empty: the headers centred over one empty row.
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->columnCount(), 3);
    EXPECT_EQ(g->headerText(1), QStringLiteral("书名"));
    EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);
    EXPECT_EQ(w.dataRowCount(), 0);
    EXPECT_TRUE(g->isColumnHidden(0));

    // A short row leaves its last cells empty; the headers go left.
    w.setGridRows(kHeaders, {{"7", "短"}, {"8", "长", "2"}});
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->cellText(0, 2), QString());
    EXPECT_EQ(g->cellText(1, 2), QStringLiteral("2"));
    EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
    w.centreCells();
    EXPECT_EQ(g->model()->data(g->model()->index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);

    // A list longer than the grid: every row there, the scroll bar's allowance
    // taken from the shared column.
    w.list(numbers(1, 200));
    const int narrow = g->columnWidth(1);
    EXPECT_EQ(g->rowCount(), 200);
    w.list(numbers(1, 2));
    EXPECT_GT(g->columnWidth(1), narrow);
}

// A long list shows a model of its own; the key, selection and cell calls
// read that model, and rows set afterwards show in the grid's own model again.
TEST(BrowseWindow, ReadsTheKeysAndSelectionOfAModelOfItsOwn)
{
    Browser w;
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("key"), QStringLiteral("正题名"), QStringLiteral("册数")});
    for (const QString &k : numbers(11, 15))
        model.appendRow({new QStandardItem(k), new QStandardItem(QStringLiteral("书") + k), new QStandardItem()});
    w.setGridModel(&model);
    EXPECT_EQ(w.grid()->headerText(1), QStringLiteral("正题名"));
    EXPECT_EQ(w.grid()->cellText(4, 1), QStringLiteral("书15"));
    EXPECT_EQ(w.grid()->cellText(4, 2), QString());
    EXPECT_EQ(w.dataRowCount(), 5);
    EXPECT_TRUE(w.grid()->isColumnHidden(0));
    EXPECT_EQ(w.selectedKeysBottomUp(), QStringList{"11"});
    w.grid()->clearSelection();
    w.grid()->setCurrentCell(3, 1, QItemSelectionModel::NoUpdate);
    w.grid()->setRowsSelected(1, 3);
    EXPECT_EQ(w.selectedKeysBottomUp(), (QStringList{"14", "13", "12"}));

    w.list(numbers(1, 2));
    EXPECT_EQ(w.grid()->model(), w.grid()->rows());
    EXPECT_EQ(w.keys(), (QStringList{"1", "2"}));
    EXPECT_EQ(w.selectedKeysBottomUp(), QStringList{"1"});
}
