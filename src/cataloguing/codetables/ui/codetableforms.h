#pragma once

namespace korvel {

// Registers the code-table dialog (BmcsFrm, made on the page the main
// window's entry names) and the publisher list (publisherfrm) with the
// cataloguing main window's form registry.
void registerCodeTableForms();

} // namespace korvel
