#pragma once
#include "marcview/cardformatters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvel {

// What one card build gives: the card text, or a directory that could not
// be read (the caller shows kBadDirectoryMessage and keeps what it showed).
// messages holds the formatters' messages in the order they arose.
struct CardResult {
    bool badDirectory = false;
    QString text;
    QStringList messages;
};

// Builds the ISBD catalogue card of one ISO 2709 CNMARC record: the
// description, the notes, ISBN and price, and the tracing paragraph with its
// numbered titles, names, subjects and class numbers. Fields are cut from
// the record by their byte counts. Holds no state between builds; never
// fails on malformed input.
class CardBuilder {
public:
    explicit CardBuilder(CardProgram program = CardProgram::RecDesk) : m_formatters(program) {}

    // The card of `record` (the record's bytes in the encoding it declares,
    // marc::recordEncoding).
    CardResult kapianyuedu(const QByteArray &record) const;

    const CardFormatters &formatters() const { return m_formatters; }

    static const QString kNoTitleText;
    // The card of a MARC 21 record (marc::recordFormat), which the card does
    // not show: it names the record's format.
    static const QString kMarc21Text;

private:
    CardFormatters m_formatters;
};

} // namespace korvel
