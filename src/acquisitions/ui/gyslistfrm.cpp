#include "acquisitions/ui/gyslistfrm.h"
#include "common/ui/glistfrm.h"
#include "common/ui/uiseam.h"

#include <QLineEdit>

namespace korvel::acquisitions {

gListfrm *showPickList(QLineEdit *box, QWidget *form, const QString &sql, const QVariantList &values)
{
    auto *list = new gListfrm(form);
    list->setObjectName(QStringLiteral("gysListfrm"));
    list->pTxt = box;
    list->tForm = form;
    if (!list->loadData(sql, values)) {
        const QString reason = list->errorText();
        delete list;
        unexpectedErrorCritical(reason, form);
        return nullptr;
    }
    list->show();
    list->setWindowState(Qt::WindowNoState);
    return list;
}

} // namespace korvel::acquisitions
