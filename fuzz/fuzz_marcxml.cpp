// Feeds arbitrary bytes to the MARC record class (ISO 2709 to MARCXML) and,
// as the bibliographic record and a string field of an OPAC record, to the
// OPAC record class. Errors are expected; what is loaded must answer its
// reading members, and its MARCXML stays within a small multiple of the
// record's size.
#include "cataloguing/copycat/zoom/marcrecord.h"
#include "cataloguing/copycat/zoom/opacrecord.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"

#include <yaz/proto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

template<typename F> void tolerant(F &&call)
{
    try {
        call();
    } catch (const korvel::zoom::ZoomError &) {
    } catch (const std::invalid_argument &) {
    } catch (const std::out_of_range &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    for (bool ignoreBadLeader : {true, false}) {
        korvel::priMARCRecord r;
        r.setIgnoreBadLeader(ignoreBadLeader);
        r.setStrip880s(!ignoreBadLeader);
        tolerant([&] { r.setMarc(bytes); });
        if (r.marc().isEmpty())
            continue;
        if (r.getNumberOfFields() < 1)
            std::abort();
        const QByteArray xml = korvel::MarcXmlDom::nodeXmlUtf8(r.MARC_DOM().documentElement());
        if (xml.size() > 64 * bytes.size() + 4096)
            std::abort();
        for (const char *spec : {"245", "001/0-3", "000/5-9", "200$a/1-2", "/marc:record/marc:datafield[1]"})
            tolerant([&] { (void)r.getField(QString::fromLatin1(spec)); });
    }

    Z_External bib;
    std::memset(&bib, 0, sizeof bib);
    Odr_oct oct{const_cast<char *>(bytes.constData()), static_cast<int>(bytes.size())};
    bib.which = Z_External_octet;
    bib.u.octet_aligned = &oct;
    const QByteArray text = bytes.left(64).replace('\0', ' ');
    Z_HoldingsAndCircData hc;
    std::memset(&hc, 0, sizeof hc);
    hc.callNumber = const_cast<char *>(text.constData());
    Z_HoldingsRecord held{Z_HoldingsRecord_holdingsAndCirc, {}};
    held.u.holdingsAndCirc = &hc;
    Z_HoldingsRecord *holdings[] = {&held};
    Z_OPACRecord opac{&bib, 1, holdings};
    korvel::priOPACRecord o;
    tolerant([&] { o.setRecordAddress(&opac); });
    return 0;
}
