// CircDesk's list grids hold their captions and their longest values whole
// in the fonts of a desk PC: a date, a barcode as long as the barcode box
// takes (13 characters), an ISBN-13 with its hyphens, a call number.
#include "circulation/desk/ui/tsjhfrm.h"
#include "circulation/fines/ui/fkmangerfrm.h"
#include "circulation/losses/ui/bookoutfrm.h"
#include "circulation/losses/ui/lostmangerfrm.h"
#include "circulation/readers/ui/dzglfrm.h"
#include "circulation/readers/ui/holidayfrm.h"
#include "circulation/readers/ui/jycsfrm.h"
#include "circulation/readers/ui/madddzlxfrm.h"
#include "circulation/reports/ui/chaoqifrm.h"
#include "circulation/reports/ui/cqlistfrm.h"
#include "circulation/reservations/ui/frmfindbook.h"
#include "circulation/reservations/ui/frmgoodbook.h"
#include "circulation/reservations/ui/frmtushuyuyue.h"
#include "circulation/reservations/ui/frmtushuyuyuelist.h"
#include "circulation/reservations/ui/readerpickfrm.h"
#include "circulation/statistics/ui/ndzjytjfrm.h"
#include "circulation/statistics/ui/periodreportforms.h"
#include "circulation/statistics/ui/rangeforms.h"
#include "circulation/statistics/ui/rankingforms.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/gridfit.h"

#include "common/dialect.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

using namespace korvel;
using namespace korvel::circulation;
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

// Every list of CircDesk, each of its grids on every tab: the captions are
// drawn whole and so is the longest value of each column whose caption
// names one (the month reports' 日期 holds the days and 合计). The
// write-off register sizes its columns by its rows: its values are those it
// reads, a write-off of the longest barcode, date and price.
TEST_P(GridWidthTest, EveryListDrawsItsCaptionsAndLongestValuesWhole)
{
    exec(QStringLiteral("INSERT INTO BookOut (bookname, author, barcode, price, cause, outdate, operater) "
                        "VALUES ('红楼梦', '曹雪芹', ?, 1234.50, '剔旧', ?, 'op')"),
         {test::kLongestBarcode, Dialect(backend()).dateParam(QDate(2026, 12, 17))});
    using Kind = PeriodReportFrm::Kind;
    const QMap<QString, QString> days{{QStringLiteral("日期"), QStringLiteral("合计")}};
    test::expectGridsWhole({
        {"图书借还", [] { return new TsjhFrm; }},
        {"罚款", [] { return new FKmangerFrm; }},
        {"注销登记", [] { return new BookOutFrm; }, {}, true},
        {"丢失登记", [] { return new LostMangerfrm; }},
        {"读者管理", [] { return new DzglFrm; }},
        {"节假日", [] { return new HolidayFrm; }},
        {"流通参数", [] { return new JycsFrm; }},
        {"读者类型", [] { return new MadddzlxFrm; }},
        {"超期管理", [] { return new ChaoQifrm; }},
        {"超期清单", [] { return new CQListFrm; }},
        {"图书查询", [] { return new FrmFindBook; }},
        {"好书推荐", [] { return new FrmGoodBook; }},
        {"图书预约", [] { return new FrmTushuYuYue; }},
        {"预约清单", [] { return new FrmTuShuYuyueList; }},
        {"无证借书", [] { return new ReaderPickFrm(PickerMode::NoCard); }},
        {"读者选择", [] { return new ReaderPickFrm(PickerMode::General); }},
        {"流通统计", [] { return new LttjFrm; }},
        {"年借阅分类", [] { return new PeriodReportFrm(Kind::YearByClass); }},
        {"月借阅分类", [] { return new PeriodReportFrm(Kind::MonthByClass); }, days},
        {"年工作量", [] { return new PeriodReportFrm(Kind::YearWorkload); }},
        {"月工作量", [] { return new PeriodReportFrm(Kind::MonthWorkload); }, days},
        {"月读者类型", [] { return new PeriodReportFrm(Kind::MonthReaderType); }},
        {"年读者借阅", [] { return new NdzjytjFrm; }},
        {"图书借阅排名", [] { return new frmtsjh; }},
        {"读者借阅排名", [] { return new dzjyphbFrm; }},
        {"借阅历史", [] { return new JylsQueryFrm; }},
    });
}

KORVEL_DB_TESTS(GridWidthTest);
