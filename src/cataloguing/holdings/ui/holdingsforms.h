#pragma once

namespace korvel {

// Registers the holdings form (DcglFrm), the catalogue browser (BmtjFrm)
// and the workload statistics (BmTj1Frm) with the cataloguing main window.
void registerHoldingsForms();

} // namespace korvel
