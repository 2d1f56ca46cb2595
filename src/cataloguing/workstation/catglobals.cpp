#include "cataloguing/workstation/catglobals.h"

namespace korvel {

QString gCallNoByAuthor;

void setCataloguingValues()
{
    gCallNoByAuthor.clear();
    loadOwnerName();
}

} // namespace korvel
