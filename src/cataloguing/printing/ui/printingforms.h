#pragma once

namespace korvel {

// Registers the forms of the 统计打印 menu that live here with the cataloguing
// main window: the new-book bulletin (frmNewBookPrint), holdings by class
// (frmZSKfltj), the card search (frmTuShuKaPianprint) and the book-number
// list (frm_ZchUseList).
void registerPrintingForms();

} // namespace korvel
