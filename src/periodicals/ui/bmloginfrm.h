#pragma once
#include "common/ui/loginfrm.h"

namespace korvel::periodicals {

// The periodicals program's sign-in BMLoginFrm: the `qkk` right, three wrong
// attempts end the program, and so does a user without the right. A
// successful sign-in opens the main window Mainfrm, maximised, with the
// start-up picture; it deletes itself when closed.
LoginProfile serialDeskLoginProfile();

} // namespace korvel::periodicals
