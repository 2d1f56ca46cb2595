#pragma once
#include "common/ui/loginfrm.h"

namespace korvel {

// The acquisitions program's login BMLoginFrm: the `cgk` right, three wrong
// attempts end the program, and so does a user without the right. A
// successful login opens the main window Mainfrm, maximised, with the
// start-up picture inside; it deletes itself when closed.
LoginProfile buyDeskLoginProfile();

} // namespace korvel
