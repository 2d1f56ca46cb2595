#pragma once
#include "common/ui/formregistry.h"

namespace korvel {

// The forms of the acquisitions program that its main window opens. Each
// registers itself here by its objectName from the program's start; an
// entry whose form is not registered is disabled.
//
// What the entries pass as arg: "Findfrm" the find form's report (and
// doType): 1 "print" (the order list), 2 "totaltotal" (class statistics),
// 3 "totalmx" (receiving details); every other form 0.
FormRegistry &buyForms();

// Registers the acquisitions forms of this folder (the order form, the
// supplier list, receiving and supplementary orders, the order browser, the
// find form with its order list and receiving detail, the supplier and date
// prints); run by the program's start.
void registerBuyForms();

namespace acquisitions {
enum FindReport { FindPrint = 1, FindTotalTotal = 2, FindTotalMx = 3 };
}

} // namespace korvel
