#pragma once
#include "common/ui/formregistry.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace korvel {

// The forms that the cataloguing main window opens but that live in other
// folders (code tables, holdings, publishers, copy cataloguing, printing).
// Each registers itself here, usually from the program's start; the main
// window offers an entry only when its form is registered, so no entry
// ever opens an empty window. arg is the page for the code-table dialog
// (0 document types, 1 classification numbers, 2 author numbers,
// 3 locations) and 0 otherwise. A QDialog is shown modally, any other
// widget as the main window's entry says (child, own or owned window).
FormRegistry &catForms();

namespace catforms {

// The title-and-copies form BMmangerfrm as the main window and the
// accepted-orders list drive it.
struct TitleForm {
    // Brings an open form to the front with its input, or makes one owned
    // by owner, which then loads in mode "L". Returns the form.
    std::function<QWidget *(QWidget *owner)> show;
    // Closes an open form (its unsaved input is dropped), then opens a new
    // one in mode "G" for the order cgkId, without owner. Returns the form.
    std::function<QWidget *(int cgkId)> openForOrder;
};
void registerTitleForm(TitleForm form);
const TitleForm &titleForm();
bool hasTitleForm();

// Forgets every registration, the forms' and the title form's (for tests).
void clear();

} // namespace catforms
} // namespace korvel
