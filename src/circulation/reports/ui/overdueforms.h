#pragma once

namespace korvel {

// Registers the overdue forms in CircDesk's registry (circforms.h):
// "ChaoQifrm", the overdue manager, and "CqTjFrm", the overdue statistics.
void registerOverdueForms();

} // namespace korvel
