#include "acquisitions/ui/yanshoubrowerfrm.h"
#include "acquisitions/acceptance.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/ui/statprintrun.h"
#include "acquisitions/ui/yanshoubrowerdofrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/uiseam.h"
#include "acquisitions/ui/mainfrm.h"

#include <QAction>
#include <QCursor>

namespace korvel::acquisitions {

YanShouBrowerfrm::YanShouBrowerfrm(QWidget *parent)
    : BrowseWindow(QStringLiteral("YanShouBrowerfrm"), QStringLiteral("验收查询浏览"), parent),
      m_fixture(AcceptanceStore::fixtureWhere()),
      m_totalWhere{AcceptanceStore::fixtureWhere(), {}},
      m_orderby(AcceptanceStore::initialOrder())
{
    const int F = kFlexible;
    setColumns(AcceptanceStore::headers(), {0, F, 1100, 930, 750, 750, 930, F, 1100}, 5560);
    addCommand(0, QStringLiteral("&F  查找"));
    addCommand(1, QStringLiteral("&M 显示明细"));
    addCommand(3, QStringLiteral("&P  打印"));
    addCommand(2, QStringLiteral("&X  关闭"));
    setPopup({{QStringLiteral("查找"), 0}, {QStringLiteral("明细"), 1}, {QStringLiteral("关闭"), 2},
              {QStringLiteral("打印"), 3}});
    setDetailsCommand(1);
    grid()->setToolTip(QStringLiteral("<双击>或<回车>“显示明细”"));
    initGrid();
}

bool YanShouBrowerfrm::loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby)
{
    if (!loadStoreRows<AcceptanceStore>(AcceptanceStore::headers(), iiWhere, iiOrderby))
        return false;
    m_totalWhere = iiWhere;
    m_orderby = iiOrderby;
    return true;
}

void YanShouBrowerfrm::runCommand(int index)
{
    switch (index) {
    case 0:
        BuyFindfrm::findFor(this, QStringLiteral("cgkys"), this);
        break;
    case 1:
        showDetail();
        break;
    case 2:
        close();
        break;
    case 3:
        printMenu();
        break;
    default:
        break;
    }
}

void YanShouBrowerfrm::showDetail()
{
    const int row = currentRow();
    const QString key = keyCell(row);
    if (key.isEmpty())
        return;
    YanShouBrowerdofrm detail(this);
    detail.iRow = row + 1;
    detail.loadDate(key.toLongLong());
    ui().execDialog(&detail);
}

void YanShouBrowerfrm::printMenu()
{
    switch (ui().popupMenu(this, {QStringLiteral("验收传票"), QStringLiteral("-"), QStringLiteral("验收明细"),
                                  QStringLiteral("-"), QStringLiteral("打印设置")},
                           QCursor::pos())) {
    case 1:
        printAcceptanceVoucher(this, m_totalWhere);
        break;
    case 3:
        printBatchDetail(this, m_totalWhere);
        break;
    case 5:
        // The main window's own printer set-up (its menu's 打印机设置).
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *main = qobject_cast<Mainfrm *>(w)) {
                if (QAction *setup = main->action(QStringLiteral("打印机")))
                    setup->trigger();
                break;
            }
        break;
    default:
        break;
    }
}

} // namespace korvel::acquisitions
