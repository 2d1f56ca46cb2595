// Feeds arbitrary bytes to the record-file reader as a file, and each record
// it cuts to the subfield reader and the copy-cataloguing column mapping.
// Every record is at most the reader's bound and ends with its terminator,
// a longer one is handed over whole in pieces; no line end is part of
// either; the mapping keeps every column within its width.
#include "common/marc/marcfilereader.h"
#include "recordfiles/taoluimport.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace korvel::marc;
    using korvel::recordfiles::taoluRowOf;
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    MarcFileReader reader(&buffer);
    for (;;) {
        QByteArray spilled;
        QByteArrayView record;
        const auto cut = reader.next(&record, [&spilled](QByteArrayView piece) { spilled += piece; });
        if (cut == MarcFileReader::Cut::End)
            break;
        if (cut == MarcFileReader::Cut::TooLong) {
            if (spilled.size() <= MarcFileReader::kMaxRecordBytes || spilled.indexOf('\x1D') != spilled.size() - 1
                || spilled.contains('\r') || spilled.contains('\n'))
                std::abort();
            continue;
        }
        if (record.size() > MarcFileReader::kMaxRecordBytes || record.indexOf('\x1D') != record.size() - 1
            || record.contains('\r') || record.contains('\n'))
            std::abort();
        (void)getMarcSubfield(record, u"200a");
        if (const auto row = taoluRowOf(record)) {
            if (row->bookname.size() > 50 || row->isbn.size() > 20 || row->pubplace.size() > 10
                || row->pages < 0 || row->pages > 32767 || row->price.fen() < 0)
                std::abort();
        }
    }
    buffer.seek(0);
    (void)countLines(&buffer);
    return 0;
}
