#pragma once

namespace korvel {

// Registers the write-off and lost-book forms in CircDesk's registry
// (circforms.h): "BookOutFrm", the write-off register, and "lostMangerfrm",
// the lost-book list.
void registerLossForms();

} // namespace korvel
