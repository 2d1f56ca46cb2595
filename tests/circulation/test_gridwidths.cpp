// The loan desk's and the write-off register's grids hold their values at
// the designed widths, in the designed font's stand-in: a date, and a
// barcode as long as the barcode box takes (13 characters).
#include "circulation/desk/ui/tsjhfrm.h"
#include "circulation/losses/ui/bookoutfrm.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/gridfit.h"

#include <QHeaderView>
#include <QTableWidget>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::neededCellWidth;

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

KORVEL_DB_TESTS(GridWidthTest);
