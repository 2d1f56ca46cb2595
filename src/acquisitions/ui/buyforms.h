#pragma once
#include "common/ui/formregistry.h"

namespace korvel {

// The forms of the acquisitions program that its main window opens, by
// their objectNames; the program's start registers them
// (app/buydeskforms.h). An entry whose form is not registered is disabled.
//
// What the entries pass as arg: "Findfrm" the find form's report (and
// doType): 1 "print" (the order list), 2 "totaltotal" (class statistics),
// 3 "totalmx" (receiving details); every other form 0.
FormRegistry &buyForms();

namespace acquisitions {
enum FindReport { FindPrint = 1, FindTotalTotal = 2, FindTotalMx = 3 };
}

} // namespace korvel
