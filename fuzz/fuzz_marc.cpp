// Feeds arbitrary bytes to the ISO 2709 reader, the card builder of every
// program and the field list. Whatever the reader accepts must survive a
// write and a second read with the same number of fields.
#include "common/marc/iso2709.h"
#include "marcview/cardbuilder.h"
#include "marcview/cardlayout.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    if (const std::optional<korvel::marc::Record> r = korvel::marc::readRecord(bytes)) {
        const QByteArray written = korvel::marc::writeRecord(*r);
        if (!written.isEmpty()) {
            const std::optional<korvel::marc::Record> again = korvel::marc::readRecord(written);
            if (!again || again->fields.size() != r->fields.size())
                std::abort();
        }
    }
    qsizetype pos = 0;
    while (!korvel::marc::nextRecord(bytes, &pos).isEmpty()) {
    }

    for (korvel::CardProgram p : {korvel::CardProgram::CatDesk, korvel::CardProgram::RecDesk,
                                  korvel::CardProgram::BuyDesk}) {
        const korvel::CardResult card = korvel::CardBuilder(p).kapianyuedu(bytes);
        if (!card.badDirectory && card.text.isEmpty())
            std::abort(); // a card or the missing-title text, never nothing
    }
    (void)korvel::marcFieldList(bytes);
    return 0;
}
