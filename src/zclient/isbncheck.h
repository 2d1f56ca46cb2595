#pragma once
#include "common/isbn.h"

namespace korvel::zclient {

// The client's ISBN check before an ISBN search: the shared check, whose
// parts need only read as numbers, a small "x" taken as "X", and a wrong
// check character named with the right one. "yes" for a valid ISBN,
// otherwise the error text (lines joined by CR LF). Shows nothing.
inline QString checkISBN(const QString &text)
{
    IsbnRules client;
    client.parts = IsbnRules::Parts::Numeric;
    client.namesRightCheck = true;
    return checkIsbn(text, client);
}

} // namespace korvel::zclient
