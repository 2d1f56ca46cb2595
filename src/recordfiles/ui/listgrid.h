#pragma once

class QTableWidget;

namespace korvel::recordfiles {

// Centres every cell of a list grid, its header cells included.
void centreCells(QTableWidget *grid);

} // namespace korvel::recordfiles
