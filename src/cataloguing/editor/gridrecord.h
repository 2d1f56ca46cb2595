#pragma once
#include "cataloguing/editor/marcgrid.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace korvel::marced {

// What ParseRecordToGrid makes of one ISO 2709 record.
struct ParsedRecord {
    MarcGrid grid;
    // The record's first 24 characters, for publicTouBiao; unset for an
    // empty record, which leaves publicTouBiao as it was.
    bool hasLeader = false;
    QString leader;
    // The directory is not a whole number of 12-character entries: the grid
    // holds no rows of the record and the caller offers the raw record.
    bool badDirectory = false;
};

// The question asked for a record with a damaged directory.
QString badDirectoryQuestion();

// Splits a record (bytes in the encoding it declares, marc::recordEncoding:
// in CNMARC UTF-8 for "50" at 100 $a positions 26-27, else GBK; in MARC 21
// UTF-8 for "a" at leader position 9, else MARC-8) into grid rows: the
// leader row, one row per control field, one row per data field with its
// indicators and one row per subfield; an embedded field of a 4xx field
// ($1) is one row. Blanks shown
// as "#" in the leader-free places the rebuild knows (control fields'
// first two characters, indicators, an embedded field's tag and
// indicators); subfield delimiters of an embedded field shown as "$".
// Directory numbers are byte counts. An entry that cannot be read is passed
// over; the notes columns stay empty (EditorFiles::LoadFieldNotes).
ParsedRecord ParseRecordToGrid(const QByteArray &record);

// The control number of a rebuilt record: "QvSoft" + yyyyMMddhhmmss +
// "MarcData".
QString controlNumber(const QDateTime &now);

// Builds a record from the grid and the leader (publicTouBiao): 001 with a
// fresh control number, the other control fields in grid order, the data
// fields by ascending tag, each "#" and "$" the parse put in place turned
// back; 100 $a that begins with "????????" (the field-100 entry aid's
// date entered) takes the build's date, yyyyMMdd, there. The text is
// written in the encoding the record declares (ParseRecordToGrid's rule)
// when that carries it; a record with text its encoding lacks (a CNMARC
// record with "ß" in GBK, a MARC 21 one with "镕" in MARC-8) is written in
// UTF-8 and made to declare it (marc::prepareToWrite: leader position 9
// "a" in MARC 21, 100 $a positions 26-29 "50  " in CNMARC, a 100 added
// when there is none), never with "?". Lengths, starts and the record
// length count bytes of that encoding. The leader's entry map (positions
// 20-23) is "4500" in a MARC 21 record and "450" with position 23 as typed
// in CNMARC, where it is undefined ("450 ").
// Returns the record, or an empty array with *error set to
// "【madeMyMarc】" + the reason: a leader not 24 characters long, a cell
// holding a field or record terminator, a field over 9999 bytes, a start or
// record over 99999 bytes.
QByteArray madeMyMarc(const MarcGrid &grid, const QString &publicTouBiao,
                      const QDateTime &now = QDateTime::currentDateTime(), QString *error = nullptr);

} // namespace korvel::marced
