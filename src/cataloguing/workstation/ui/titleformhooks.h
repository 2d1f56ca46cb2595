#pragma once
#include "cataloguing/workstation/titleentry.h"

namespace korvel {

class BMmangerfrm;

// Gives every title-and-copies form its field checks and proposals, the
// order load and the four saves (BMmangerfrm::setHooks). Called once at the
// program's start, before a title form opens.
void installTitleFormHooks();

// What the form holds, as the saves read it.
TitleEntry titleEntryOf(const BMmangerfrm &form);

// The 保存 handler: checks, fills the author number and an empty book
// number, runs the save of the form's mode and shows its outcome; in modes
// "GN" and "GC" then offers the next accepted order.
void saveTitleForm(BMmangerfrm &form);

// A title field gains or loses the focus: proposals and checks.
void titleFieldEntered(BMmangerfrm &form, int index);
void titleFieldLeft(BMmangerfrm &form, int index);

// Fills the form from the accepted order form.cgkIDs ("GN" or "GC").
void loadTitleFormFromOrder(BMmangerfrm &form);

// Offers the next accepted order: when one waits and the cataloguer says
// Yes, the accepted-orders list is shown.
void askMoreOrders(BMmangerfrm &form);

} // namespace korvel
