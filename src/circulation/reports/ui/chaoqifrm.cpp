#include "circulation/reports/ui/chaoqifrm.h"

#include "circulation/reports/overdue.h"
#include "circulation/reports/ui/overdueprint.h"
#include "common/database.h"
#include "common/ui/createmenu.h"
#include "common/ui/gridformat.h"
#include "common/ui/gridsort.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace korvel {

using circulation::OverdueLoans;

namespace {

const QString kFormat = QStringLiteral("^条形码|<书     名|^读者单位|^读者证号|^读者姓名|^借书日期|^应还日期|>超期天数");
constexpr int kColumns = 8;
constexpr int kOtherWidth = 1200;
const char *const kSortColumns[] = {"barcode", "bookname", "readunit", "readercode",
                                    "name",    "orderdate", "yhdate",  "cqday"};

// The busy pointer for the whole program while a load runs.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

ChaoQifrm::ChaoQifrm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChaoQifrm"));
    setWindowTitle(QStringLiteral("超期书刊管理"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Index: 0 sort, 1 print, 2 close, 3 find, 4 export; shown in the order
    // sort, find, print, export, close.
    const QString captions[] = {QStringLiteral("&S 简单排序"), QStringLiteral("&P 打印"), QStringLiteral("&X 关闭"),
                                QStringLiteral("&F 查找"), QStringLiteral("&E 输出到excel")};
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new QPushButton(captions[i], this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    m_count = new QLabel(QStringLiteral("记录数：0"), this);
    m_count->setObjectName(QStringLiteral("lCounts"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    m_count->setFont(font);
    resize(11530 / gridformat::kTwipsPerPixel, 6570 / gridformat::kTwipsPerPixel);
    loadData({}, {});
}

void ChaoQifrm::Command1_Click(int index)
{
    switch (index) {
    case 0:
        sortList();
        break;
    case 1:
        printMenu();
        break;
    case 2:
        close();
        break;
    case 3:
        openQuery();
        break;
    case 4:
        exportToExcel();
        break;
    }
}

void ChaoQifrm::loadData(const SqlWhere &where, const QString &orderby)
{
    BusyPointer busy;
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
    m_grid->setRowCount(qMax<int>(1, int(rows.size())));
    gridformat::applyFormat(m_grid, kFormat);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kColumns; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    m_dataRows = int(rows.size());
    m_count->setText(QStringLiteral("记录数：%1").arg(rows.size()));
    gridFix();
    m_grid->clearSelection();
    m_grid->setCurrentCell(0, 0);
    m_grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, kColumns - 1), true);
    if (!ok)
        unexpectedError(error, this);
}

void ChaoQifrm::gridFix()
{
    QList<int> widths(kColumns, kOtherWidth);
    gridformat::applyWidths(m_grid, widths, 1);
}

void ChaoQifrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = m_buttons[0]->sizeHint().height();
    const int top = height() - h - gridformat::px(80);
    int left = 0;
    for (int i : {0, 3, 1, 4, 2}) {
        QPushButton *b = m_buttons[i];
        b->setGeometry(left, top, b->sizeHint().width() + 16, h);
        left += b->width() + 4;
    }
    m_count->adjustSize();
    m_count->move(left + 8, top + (h - m_count->height()) / 2);
    m_grid->setGeometry(0, 0, width(), qMax(0, top - gridformat::px(100)));
    gridFix();
}

int ChaoQifrm::chooseSortColumn()
{
    CreateMenu menu;
    return menu.Popup({QStringLiteral("条 形 码"), QStringLiteral("-"), QStringLiteral("书    名"), QStringLiteral("-"),
                       QStringLiteral("读者单位"), QStringLiteral("-"), QStringLiteral("读者证号"), QStringLiteral("-"),
                       QStringLiteral("读者姓名"), QStringLiteral("-"), QStringLiteral("借书日期"), QStringLiteral("-"),
                       QStringLiteral("应还日期"), QStringLiteral("-"), QStringLiteral("超期天数")},
                      this);
}

void ChaoQifrm::sortList()
{
    const int position = chooseSortColumn();
    QList<int> keys;
    if (position >= 1 && position <= 15 && position % 2 == 1) {
        const int column = (position - 1) / 2;
        m_listOrderby = QString::fromLatin1(kSortColumns[column]);
        keys << column;
    } else {
        // The key is the current selection, from its left column to its right.
        const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
        if (!ranges.isEmpty())
            for (int c = ranges.first().leftColumn(); c <= ranges.first().rightColumn(); ++c)
                keys << c;
        else if (m_grid->currentColumn() >= 0)
            keys << m_grid->currentColumn();
    }
    if (m_dataRows > 0)
        sortGridRows(m_grid, keys);
    const int row = qMax(0, m_grid->currentRow());
    m_grid->clearSelection();
    m_grid->setCurrentCell(row, 0);
    m_grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, kColumns - 1), true);
}

void ChaoQifrm::openQuery()
{
    BusyPointer busy;
    QueryFrm query(this);
    query.passForm = this;
    query.LoadCombo(QStringLiteral("barcode,bookname,readunit,readercode,name,orderdate,yhdate,cqday"),
                    QStringLiteral("条形码,书名,读者单位,读者证号,读者姓名,借书日期,应还日期,超期天数"),
                    QStringLiteral("字符,字符,字符,字符,字符,日期,日期,数字"));
    query.setWindowTitle(QStringLiteral("统计条件"));
    ui().execDialog(&query);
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
