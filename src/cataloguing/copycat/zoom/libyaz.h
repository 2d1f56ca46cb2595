#pragma once
#include "common/libyaz.h"

namespace korvel::zoom {

// YAZ's calls (common/libyaz.h), loaded on the first use. When the library
// cannot be loaded, raises the connection error (102) with the reason: no
// Z39.50 object can be made.
const LibYaz &yaz();

} // namespace korvel::zoom
