#pragma once

class QComboBox;
class QWidget;

namespace korvel::periodicals {

// The location box of the check-in and binding windows: its list holds the
// locations of czk, and a location czk does not hold is offered for adding.
namespace locationbox {
// Empties the box and its list and fills the list in the database's order.
void load(QComboBox *box, QWidget *window);
// Leaving the box: true when it is empty, known, or added on Yes; No
// empties it and puts the focus back.
bool check(QComboBox *box, QWidget *window);
} // namespace locationbox

} // namespace korvel::periodicals
