#include "circulation/reports/ui/chaoqifrm.h"

#include "circulation/reports/overdue.h"
#include "circulation/reports/ui/overdueprint.h"
#include "common/database.h"
#include "common/ui/createmenu.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace korvel {

using circulation::OverdueLoans;

namespace {

const QString kFormat = QStringLiteral("^条形码|<书     名|^读者单位|^读者证号|^读者姓名|^借书日期|^应还日期|>超期天数");
constexpr int kColumns = 8;
constexpr int kOtherWidth = 1200;
const char *const kSortColumns[] = {"barcode", "bookname", "readunit", "readercode",
                                    "name",    "orderdate", "yhdate",  "cqday"};

} // namespace

ChaoQifrm::ChaoQifrm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChaoQifrm"));
    setWindowTitle(QStringLiteral("超期书刊管理"));
    m_grid = makeListGrid(this, 0, 0, false);
    // Index: 0 sort, 1 print, 2 close, 3 find, 4 export; shown in the order
    // sort, find, print, export, close.
    const QList<QPushButton *> buttons =
        makeButtons(this, QStringLiteral("Command1_%1"),
                    {{QStringLiteral("&S 简单排序"), [this] { sortList(); }},
                     {QStringLiteral("&P 打印"), [this] { printMenu(); }},
                     {QStringLiteral("&X 关闭"), [this] { close(); }},
                     {QStringLiteral("&F 查找"), [this] { openQuery(); }},
                     {QStringLiteral("&E 输出到excel"), [this] { exportToExcel(); }}});
    std::copy(buttons.begin(), buttons.end(), m_buttons);
    m_count = new QLabel(QStringLiteral("记录数：0"), this);
    m_count->setObjectName(QStringLiteral("lCounts"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    m_count->setFont(font);
    resize(11530 / gridformat::kTwipsPerPixel, 6570 / gridformat::kTwipsPerPixel);
    loadData({}, {});
}

void ChaoQifrm::loadData(const SqlWhere &where, const QString &orderby)
{
    WaitCursor busy;
    m_listWhere = where;
    m_listOrderby = orderby;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QList<QStringList> rows;
    QString error;
    const bool ok = OverdueLoans::rows(conn, OverdueLoans::managerList(where, orderby), {5, 6}, &rows, &error);
    conn = Connection();
    m_grid->clear();
    gridformat::applyFormat(m_grid, kFormat);
    putRows(m_grid, rows, 1);
    m_dataRows = int(rows.size());
    m_count->setText(QStringLiteral("记录数：%1").arg(rows.size()));
    gridFix();
    selectWholeRow(m_grid, 0);
    if (!ok)
        unexpectedError(error, this);
}

void ChaoQifrm::gridFix()
{
    QList<int> widths(kColumns, kOtherWidth);
    widths[0] = gridformat::kBarcodeTwips;
    gridformat::applyWidths(m_grid, widths, 1);
}

void ChaoQifrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtonRow(this, m_grid, {m_buttons[0], m_buttons[3], m_buttons[1], m_buttons[4], m_buttons[2]}, m_count);
    gridFix();
}

void ChaoQifrm::sortList()
{
    const int column = sortFromMenu(m_grid, this,
                                    {QStringLiteral("条 形 码"), QStringLiteral("书    名"), QStringLiteral("读者单位"),
                                     QStringLiteral("读者证号"), QStringLiteral("读者姓名"), QStringLiteral("借书日期"),
                                     QStringLiteral("应还日期"), QStringLiteral("超期天数")},
                                    m_dataRows > 0);
    if (column >= 0)
        m_listOrderby = QString::fromLatin1(kSortColumns[column]);
}

void ChaoQifrm::openQuery()
{
    showQueryForm(this, this, QStringLiteral("barcode,bookname,readunit,readercode,name,orderdate,yhdate,cqday"),
                  QStringLiteral("条形码,书名,读者单位,读者证号,读者姓名,借书日期,应还日期,超期天数"),
                  QStringLiteral("字符,字符,字符,字符,字符,日期,日期,数字"), QStringLiteral("统计条件"));
}

void ChaoQifrm::printMenu()
{
    CreateMenu menu;
    switch (menu.Popup({QStringLiteral("超期书刊列表"), QStringLiteral("-"), QStringLiteral("个人催还单据"),
                        QStringLiteral("-"), QStringLiteral("集体催还单据")},
                       this)) {
    case 1:
        printOverdueList();
        break;
    case 3:
        printOverdueNotices(circulation::kPersonalNotices);
        break;
    case 5:
        printOverdueNotices(circulation::kCollectiveNotices);
        break;
    default:
        break;
    }
}

void ChaoQifrm::printOverdueList()
{
    overdue::printList(this, OverdueLoans::managerList(m_listWhere, m_listOrderby));
}

void ChaoQifrm::printOverdueNotices(const QString &groupKey)
{
    overdue::printNotices(this, groupKey, m_listWhere, m_listOrderby);
}

void ChaoQifrm::exportToExcel()
{
    // Every overdue loan, whatever the list shows.
    overdue::exportList(this, {}, {});
}

} // namespace korvel
