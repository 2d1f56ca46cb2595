#pragma once
#include "acquisitions/listprotocol.h"
#include "common/ui/findfrm.h"

#include <functional>

namespace korvel::acquisitions {

// BuyDesk's find form "查找资料": the FDict sets of each doType ('cgk' for
// "cgk", "caigou" and "print"; 'cgk' and 'cgkys' for "cgkys", "totalmx" and
// "totaltotal"; 'cggys' for "cggys"), the field kinds by caption
// (fieldKind), and its own loadGridData, which runs the report that
// printType names when the form is its own target (doType "print",
// "totalmx", "totaltotal").
class BuyFindfrm : public Findfrm, public FindTarget {
    Q_OBJECT
public:
    explicit BuyFindfrm(QWidget *parent = nullptr);

    // The report run on OK; kept when the form closes.
    QString printType;

    // Shows the find form modally for a list form, which receives the
    // result through the list protocol.
    static void findFor(QWidget *parent, const QString &doType, ListTarget *target);

    // A report of the find form: runs on the finished WHERE text and ORDER
    // BY text; parent is the find form's owner, which the report window
    // and messages belong to.
    using Routine = std::function<void(QWidget *parent, const SqlWhere &iiWhere, const QString &iiOrderby)>;
    // Registers the routine of a printType (the order list and the
    // receiving detail register themselves; see registerBuyFindReports).
    static void registerReport(const QString &printType, Routine routine);
    static bool hasReport(const QString &printType);

    SqlWhere total_Where() const override { return {}; }
    void loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby) override;
};

// The report routines "print" (Findfrm.printOrderList) and "totalmx"
// (Findfrm.printReceivingDetail); the main window's 其他条件 and 采购明细统计
// need them.
void registerBuyFindReports();

} // namespace korvel::acquisitions
