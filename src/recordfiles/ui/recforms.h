#pragma once
#include "common/ui/formregistry.h"

namespace korvel::recordfiles {

// The forms the record-file program's main window opens that live outside
// its folder (export list "ZSKListFrm", store list "TLKListFrm", file split
// "frmCutFile", file merge "frmUnionFile"); an entry whose form is not
// registered is disabled.
FormRegistry &recForms();

// Registers RecDesk's own forms of these entries; the program's start runs
// it before the main window is made.
void registerRecDeskForms();

} // namespace korvel::recordfiles
