#include "circulation/readers/cardstate.h"

namespace korvel::circulation {

QString cardStateOn(const QString &state, const QDate &term, const QDate &today)
{
    if (!term.isValid() || !today.isValid())
        return state;
    if (state == cardValid() && term < today)
        return cardExpired();
    if (state == cardExpired() && term >= today)
        return cardValid();
    return state;
}

} // namespace korvel::circulation
