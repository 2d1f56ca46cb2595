#pragma once
#include <QString>

namespace korvel::recordfiles {

// The connection text the record-file program read at its start; every
// connection it opens uses this text, so a later change of the stored
// setting does not reach a running program.
QString &connectionText();

// True only for a plain, visible file (a folder, a hidden file or a path
// that cannot be reached is absent).
bool fileExists(const QString &path);

} // namespace korvel::recordfiles

namespace korvel::recordfiles {

// The ISBN test of the import form's record check: checkISBN, except that
// the check character is compared as typed, so a lower-case "x" fails with
// "ISBN号校验位错误".
QString checkIsbnAsTyped(const QString &isbn);

} // namespace korvel::recordfiles
