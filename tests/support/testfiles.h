#pragma once
#include <QString>

namespace korvel::test {

// The path of a file under the tests' source folder ("cataloguing/data/x.xml").
// Fixtures are found through this one compile unit, so that every other test
// unit stays the same wherever the checkout lies (a shared compiler cache
// hashes paths relative to the build folder, which turns __FILE__ relative).
QString testSourceFile(const QString &relative);

} // namespace korvel::test
