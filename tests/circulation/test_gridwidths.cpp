// The loan desk's and the write-off register's grids hold their values at
// the designed widths, in the designed font's stand-in: a date, and a
// barcode as long as the barcode box takes (13 characters).
#include "circulation/desk/ui/tsjhfrm.h"
#include "circulation/losses/ui/bookoutfrm.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/gridfit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::neededCellWidth;
using korvel::test::neededHeaderWidth;

namespace {

class GridWidthTest : public DbTest {};

} // namespace

TEST_P(GridWidthTest, DatesAndBarcodesFitTheLoanDeskAndWriteOffColumns)
{
    TsjhFrm desk;
    BookOutFrm writeOffs;
    const char16_t *date = u"2026-12-17";
    const char16_t *barcode = u"WMDKJ20261217";
    const struct {
        QWidget *form;
        const char *grid;
        const char16_t *header;
        const char16_t *value;
    } cases[] = {
        {&desk, "Grid1", u"借书日期  ", date},          {&desk, "Grid1", u"应还日期  ", date},
        {&desk, "Grid2", u"借书日期  ", date},          {&desk, "Grid2", u"应还日期  ", date},
        {&desk, "Grid2", u"还书日期  ", date},          {&writeOffs, "Grid1", u"注销日期   ", date},
        {&desk, "Grid1", u"图书条形码     ", barcode}, {&desk, "Grid2", u"图书条形码  ", barcode},
    };
    for (const auto &c : cases) {
        auto *grid = c.form->findChild<QTableWidget *>(QString::fromLatin1(c.grid));
        ASSERT_TRUE(grid);
        const QString header = QString::fromUtf16(c.header);
        int column = -1;
        for (int i = 0; i < grid->columnCount(); ++i)
            if (grid->horizontalHeaderItem(i) && grid->horizontalHeaderItem(i)->text() == header)
                column = i;
        ASSERT_GE(column, 0) << c.grid << " " << header.toStdString();
        EXPECT_LE(neededCellWidth(grid, QString::fromUtf16(c.value)), grid->columnWidth(column))
            << c.form->objectName().toStdString() << " " << c.grid << " " << header.toStdString();
    }
    EXPECT_TRUE(test::fakeUi().messages.empty()) << test::fakeUi().lastText().toStdString();
}

// The loan desk's two grids open at their first column, on either tab and
// after a reader's loans fill them (also after they were left scrolled to
// their right end), and every caption is drawn whole.
TEST_P(GridWidthTest, LoanDeskGridsOpenAtTheirFirstColumnWithWholeCaptions)
{
    exec(QStringLiteral("INSERT INTO dzk (readercode, name, readstatus, term, bookcount, orderbook) "
                        "VALUES ('R1', '读者', '有效', '2099-01-01', 5, 1)"));
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author) VALUES (1, '红楼梦', '曹雪芹')"));
    exec(QStringLiteral("INSERT INTO sck (zskid, barcode, bookstatus, borrowstatus) VALUES (1, 'B1', '借出', 0)"));
    exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater, res) "
                        "VALUES ('R1', 'B1', '2026-12-01', '2026-12-31', 'op', 0)"));
    TsjhFrm desk;
    desk.show();
    QCoreApplication::processEvents();
    auto *tabs = desk.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    ASSERT_TRUE(tabs);
    for (int tab : {0, 1, 0}) {
        tabs->setCurrentIndex(tab);
        if (tab == 0) {
            desk.LoadReaderInfo(QStringLiteral("R1"));
            desk.LoadLoans(QStringLiteral("R1"));
        }
        QCoreApplication::processEvents();
        for (const char *name : {"Grid1", "Grid2"}) {
            auto *grid = desk.findChild<QTableWidget *>(QString::fromLatin1(name));
            ASSERT_TRUE(grid);
            if (!grid->isVisible())
                continue;
            EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << name << " on tab " << tab;
            for (int c = 0; c < grid->columnCount(); ++c)
                EXPECT_LE(neededHeaderWidth(grid, c), grid->columnWidth(c))
                    << name << " " << grid->horizontalHeaderItem(c)->text().toStdString();
            // Left scrolled to its right end, it opens at its first column again.
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        }
    }
    EXPECT_TRUE(test::fakeUi().messages.empty()) << test::fakeUi().lastText().toStdString();
}

KORVEL_DB_TESTS(GridWidthTest);
