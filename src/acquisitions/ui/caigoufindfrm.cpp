#include "acquisitions/ui/caigoufindfrm.h"
#include "acquisitions/orderbrowse.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/ui/orderprintrun.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/uiseam.h"

#include <QKeyEvent>

namespace korvel::acquisitions {

CaiGoufindfrm::CaiGoufindfrm(QWidget *parent)
    : BrowseWindow(QStringLiteral("CaiGoufindfrm"), QStringLiteral("采购查询管理"), parent),
      m_orderby(OrderBrowse::initialOrder())
{
    const int F = kFlexible;
    setColumns(OrderBrowse::headers(),
               {0, 810, 1100, F, 1100, 930, 930, F, 930, 930, 930, 1800, gridformat::kDateTwips, 1330, 930, 930, 600, 600,
                930, 930, 600},
               6730);
    addCommand(0, QStringLiteral("&F  查找"));
    addCommand(1, QStringLiteral("&D   删除"));
    addCommand(3, QStringLiteral("&P  打印"));
    addCommand(2, QStringLiteral("&X  关闭"));
    setPopup({{QStringLiteral("查找"), 0}, {QStringLiteral("删除"), 1}, {QStringLiteral("关闭"), 2},
              {QStringLiteral("打印"), 3}});
    // No detail window: Enter and a double click do nothing.
    grid()->setToolTip(QString());
    initGrid();
}

bool CaiGoufindfrm::loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby)
{
    if (!loadStoreRows<OrderBrowse>(OrderBrowse::headers(), iiWhere, iiOrderby))
        return false;
    m_totalWhere = iiWhere;
    m_orderby = iiOrderby;
    return true;
}

void CaiGoufindfrm::runCommand(int index)
{
    switch (index) {
    case 0:
        BuyFindfrm::findFor(this, QStringLiteral("cgk"), this);
        break;
    case 1:
        deleteOrders();
        break;
    case 2:
        close();
        break;
    case 3:
        printOrderList();
        break;
    default:
        break;
    }
}

void CaiGoufindfrm::deleteOrders()
{
    if (!selectionHasKey())
        return;
    if (msgBox(QStringLiteral("    是否确定删除所选采购资料？\r\n该操作将永久删除记录，是否继续？(Y/N)  "),
               MsgButtons::YesNo, MsgIcon::Critical, QStringLiteral("操作提示"), this)
        != MsgResult::Yes)
        return;
    const QStringList keys = selectedKeysBottomUp();
    const QList<qint64> ids = idsOf(keys);
    if (ids.isEmpty())
        return;
    Connection conn;
    OrderBrowse browse(conn);
    std::optional<DeletedRows> done;
    if (!conn.open(gConnectionString) || !(done = browse.deleteOrders(ids))) {
        unexpectedError(conn.isOpen() ? browse.errorText() : conn.errorText(), this);
        return;
    }
    conn.close();
    removeKeyRows(keys);
    tellGoneRows(*done, QStringLiteral("操作提示"), this);
}

void CaiGoufindfrm::printOrderList()
{
    acquisitions::printOrderList(this, m_totalWhere, m_orderby);
}

bool CaiGoufindfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteOrders();
        return true;
    }
    return BrowseWindow::eventFilter(watched, event);
}

} // namespace korvel::acquisitions
