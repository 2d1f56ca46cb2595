// Feeds arbitrary bytes to the MARC editor's record parse, its rebuild and
// a second parse. A record the rebuild writes must parse again, with its
// fresh control number in the first field row.
#include "cataloguing/editor/gridrecord.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace korvel::marced;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ParsedRecord first = ParseRecordToGrid(bytes);
    if (!first.hasLeader || first.badDirectory)
        return 0;
    const QDateTime now(QDate(2004, 1, 5), QTime(9, 30));
    QString error;
    const QByteArray rebuilt = madeMyMarc(first.grid, first.leader, now, &error);
    if (rebuilt.isEmpty()) {
        if (error.isEmpty())
            std::abort(); // a failure always says why
        return 0;
    }
    const ParsedRecord second = ParseRecordToGrid(rebuilt);
    if (!second.hasLeader || second.badDirectory || second.grid.rowCount() < 2
        || second.grid.row(2).content != controlNumber(now))
        std::abort();
    return 0;
}
