#pragma once
#include "common/marc/record.h"

#include <QList>
#include <QString>

namespace korvel::test {

// One way a record declares its character set, as a record in that set. A
// CNMARC record holds 001, 010 ($a ISBN, $b binding), the 100 of the case,
// 200 ($a title, $f "张三") and 210 ($c "清华大学出版社"); a MARC 21 record
// 001, 008, 020 ($a ISBN, $q binding), 245 ($a title) and 260 ($b
// "Tsinghua"). The binding, "精装" (4 bytes in GBK, 6 in UTF-8; MARC-8
// "reliée"), stands
// before the title, so a reader that counts the directory in bytes of the
// wrong encoding cuts the title at the wrong place. Every 001 starts
// "CSET", a term that finds all of them in the fixture server.
struct CharsetCase {
    const char *name;
    marc::Format format;
    marc::Encoding encoding; // what every reader must read the record in
    QString isbn;
    QString title;           // 200 $a in CNMARC, 245 $a in MARC 21
    QByteArray bytes;        // the record in ISO 2709 form
    marc::Record record;     // the same, as the core holds it
    // What a writer of the suite writes the record in: the encoding it
    // declares, or UTF-8 (declared in 100 $a) when GBK lacks a letter of it.
    marc::Encoding written = marc::Encoding::Gbk;
};

// The family: 100 $a positions 26-27 "50", "01", "0120…", blank; no 100; a
// 100 $a too short to reach position 27; leader position 09 "a" in CNMARC
// records that declare GBK, nothing, or UTF-8 in 100; MARC 21 with leader
// position 09 "a" and blank. The UTF-8 titles hold "ß", which GBK lacks.
// One record declares GBK ("0120") and holds GB18030 four-byte sequences,
// as GB18030 systems write letters GBK lacks: "王𠀀明 Straße" (U+20000 and
// "ß" in four bytes each).
const QList<CharsetCase> &charsetCases();

// All the cases' records, each followed by CR LF, as a record file.
QByteArray charsetCaseFile();

} // namespace korvel::test
