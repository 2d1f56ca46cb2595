#pragma once
#include "cataloguing/copycat/zoom/renderedrecord.h"

#include <QString>

namespace korvel::zoom {

// The format a fetched record is read in. Servers send what they hold,
// whatever syntax was asked for (a MARC 21 server answers a request for
// UNIMARC with USMARC records), so a record is read by the tags of its own
// format: CNMARC (UNIMARC), the suite's, or MARC 21 (marc::FormatByTags on
// its field lines; an OPAC record by its bibliographic record). A rendering
// without a single field line (an XML or plain-text record) is no MARC
// record and is not read at all.
enum class RecordFormat { Cnmarc, Marc21, NotMarc };
RecordFormat recordFormat(const RenderedFields &record);
RecordFormat recordFormat(const QString &rendered);

// The format as the messages name it: "UNIMARC/CNMARC", "MARC 21"; for no
// MARC record the syntax the server named for it ("XML", "SUTRS"), or
// "未知" when it named none.
QString formatName(RecordFormat format, const QString &syntax = QString());

// What the result lists and RemoteDesk's temporary store show of a record:
// title proper, ISBN, statement of responsibility, publisher. CNMARC: 200$a,
// 010$a, 200$f, 210$c (GetRenderedSubfield); MARC 21: as Marc21Values reads
// them; no MARC record: all empty.
struct RecordSummary {
    QString title;
    QString isbn;
    QString author;
    QString publisher;
};
RecordSummary recordSummary(const QString &rendered);

// A MARC 21 record read by MARC 21's tags, each value in the meaning of
// the title form's field it fills; the punctuation that joins the parts of
// a description (" :", " /", " ;", " =", " +", ",") is left off the end of each
// value. Nothing is taken from a tag that means something else in MARC 21
// than in CNMARC (010 is the LCCN there, 300 the extent, 200 undefined).
struct Marc21Values {
    QString title;     // 245 $a
    QString author;    // 100, 110 or 111 $a (main entry), else 245 $c
    QString isbn;      // the number of the first 020 $a (a qualifier behind it left off)
    QString price;     // 020 $c, terms of availability ("CNY25.00")
    QString pubplace;  // 260 $a, else 264 $a (the publication statement first)
    QString publisher; // 260 $b, else 264 $b
    QString pubdate;   // 260 $c, else 264 $c
    QString classcode; // 084 $a of the Chinese Library Classification ($2 clc), else 082 $a, else 050 $a
    QString subject;   // 650 $a
    QString series;    // 490 $a, else 440 $a, else 830 $a
    QString note;      // 500 $a, general note
    QString edition;   // 250 $a
    QString pages;     // 300 $a, extent
    QString appendix;  // 300 $e, accompanying material
    QString size;      // 300 $c, dimensions
    QString language;  // 008/35-37, else 041 $a
};
Marc21Values marc21Values(const RenderedFields &record);

} // namespace korvel::zoom
