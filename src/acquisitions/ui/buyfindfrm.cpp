#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/fieldkind.h"
#include "acquisitions/ui/orderprintrun.h"
#include "common/ui/uiseam.h"

#include <QHash>

namespace korvel::acquisitions {

namespace {

QHash<QString, BuyFindfrm::Routine> &reports()
{
    static QHash<QString, BuyFindfrm::Routine> r;
    return r;
}

QHash<QString, QStringList> buySets()
{
    const QString cgk = QStringLiteral("cgk"), cgkys = QStringLiteral("cgkys");
    return {{QStringLiteral("cgkys"), {cgk, cgkys}},  {QStringLiteral("totalmx"), {cgk, cgkys}},
            {QStringLiteral("totaltotal"), {cgk, cgkys}}, {QStringLiteral("caigou"), {cgk}},
            {QStringLiteral("print"), {cgk}},          {QStringLiteral("cgk"), {cgk}},
            {QStringLiteral("cggys"), {QStringLiteral("cggys")}}};
}

// A list form of the acquisitions list protocol as the find form's target.
class ListFindTarget : public FindTarget {
public:
    explicit ListFindTarget(ListTarget *t) : m_t(t) {}
    void loadGridData(const SqlWhere &iiWhere, const QString &iiOrderBy) override
    {
        m_t->loadGridData(iiWhere, iiOrderBy);
    }
    SqlWhere total_Where() const override { return m_t->total_Where(); }
    SqlWhere fixture_Where() const override { return {m_t->fixture_Where(), {}}; }

private:
    ListTarget *m_t;
};

} // namespace

BuyFindfrm::BuyFindfrm(QWidget *parent) : Findfrm(buySets(), fieldKind, parent)
{
    target = this;
}

void BuyFindfrm::findFor(QWidget *parent, const QString &doType, ListTarget *listTarget)
{
    BuyFindfrm f(parent);
    ListFindTarget adapter(listTarget);
    f.doType = doType;
    f.target = &adapter;
    ui().execDialog(&f);
}

void BuyFindfrm::registerReport(const QString &printType, Routine routine)
{
    if (routine)
        reports().insert(printType, std::move(routine));
    else
        reports().remove(printType);
}

bool BuyFindfrm::hasReport(const QString &printType)
{
    return reports().contains(printType);
}

void BuyFindfrm::loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby)
{
    const Routine routine = reports().value(printType);
    if (routine)
        routine(parentWidget(), iiWhere, iiOrderby);
}

void registerBuyFindReports()
{
    BuyFindfrm::registerReport(QStringLiteral("print"), [](QWidget *parent, const SqlWhere &w, const QString &o) {
        printOrderList(parent, w, o);
    });
    BuyFindfrm::registerReport(QStringLiteral("totalmx"), [](QWidget *parent, const SqlWhere &w, const QString &o) {
        printReceivingDetail(parent, w, o);
    });
}

} // namespace korvel::acquisitions
