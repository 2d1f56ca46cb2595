#pragma once

namespace korvel {

// Registers the acquisitions forms in buyForms() (the order form, the
// supplier list, receiving and supplementary orders, the order browser, the
// find form with its order list and receiving detail, the supplier and date
// prints); run by the program's start.
void registerBuyForms();

} // namespace korvel
