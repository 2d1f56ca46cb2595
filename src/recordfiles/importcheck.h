#pragma once
#include <QString>

namespace korvel::recordfiles {

// RecDesk's part of the self-test (`RecDesk --self-test`): a CNMARC record
// in GBK written to a record file in `folder`, read back as the import form
// lists it, imported into the copy-cataloguing store of a new embedded
// library there, and its title read back from the store. "" when that all
// held, else what failed; *detail names the title stored.
QString checkRecordImport(const QString &folder, QString *detail);

} // namespace korvel::recordfiles
