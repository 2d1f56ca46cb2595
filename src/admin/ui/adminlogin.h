#pragma once
#include "common/ui/loginfrm.h"

namespace korvel {

// The administration program's login ("Korvel 登录系统设置"): the `system`
// right, any number of attempts, a missing right keeps the dialog open; a
// successful login opens the main window maximised.
LoginProfile adminLoginProfile();

} // namespace korvel
