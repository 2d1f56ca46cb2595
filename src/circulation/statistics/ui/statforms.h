#pragma once

namespace korvel {

// Registers the statistics windows in circForms(): "LttjFrm", "FkTjFrm",
// "LtCountFrm", "frmtsjh", "dzjyphbFrm" and "JylsQueryFrm". Each shows
// one instance; a second open brings the open one forward.
void registerStatisticsForms();

} // namespace korvel
