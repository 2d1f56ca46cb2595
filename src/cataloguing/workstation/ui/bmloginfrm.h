#pragma once
#include "common/ui/loginfrm.h"

namespace korvel {

// The cataloguing program's login BMLoginFrm: the `catalogue` right, three
// wrong attempts end the program, and so does a user without the right. A
// successful login opens the main window BmMainFrm, maximised; it deletes
// itself when closed.
LoginProfile catDeskLoginProfile();

} // namespace korvel
