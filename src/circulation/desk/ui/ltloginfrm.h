#pragma once
#include "common/ui/loginfrm.h"

namespace korvel {

// The circulation program's login LtLoginFrm: the `borrow` right, three
// wrong attempts end the program, and so does a user without the right. A
// successful login opens the main window LtMainFrm, maximised, which then
// asks about overdue loans; it deletes itself when closed.
LoginProfile circDeskLoginProfile();

} // namespace korvel
