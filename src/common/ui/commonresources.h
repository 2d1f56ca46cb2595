#pragma once

namespace korvel {

// Registers the shared pictures (start-up picture, About box) that the
// common_ui library carries; needed once before they are loaded, since a
// static library's resources are not registered on their own. Idempotent.
void initCommonResources();

} // namespace korvel
