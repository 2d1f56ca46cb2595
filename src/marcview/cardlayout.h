#pragma once
#include "common/marc/marctext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace korvel {

// One directory entry as the card view reads it: numbers that are no number
// count as 0, and may be negative; nothing is checked against the record.
struct CardDirectoryEntry {
    QByteArray tag;
    qint64 length = 0;
    qint64 start = 0;
};

// A record taken apart the way the card view and the field list read it:
// base address from leader positions 13-17 (1-based), directory from byte 25
// up to the first field terminator, entries of 12 bytes. Every number is a
// 64-bit integer, so no valid record overflows.
struct CardLayout {
    QByteArray record;
    qint64 base = 0;
    QList<CardDirectoryEntry> entries;
    // The encoding the record declares (marc::recordEncoding).
    marc::Encoding encoding = marc::Encoding::Gbk;

    // The field's bytes: `length` bytes from byte base + start (counted from
    // 0), cut at the end of the record; empty when the run begins outside it.
    QByteArrayView fieldBytes(const CardDirectoryEntry &e, qint64 length) const;
    // The field's text with its indicators and terminator.
    QString fieldText(const CardDirectoryEntry &e) const;
};

enum class LayoutStatus {
    Ok,
    Unreadable,   // too short, no field terminator behind the leader, base address not a number
    BadDirectory, // the directory is not a whole number of 12-byte entries, or its
                  // fields (cut at the record's end) add up to more than the record
};

// Takes a record apart. On Ok *layout holds it; otherwise it is untouched.
LayoutStatus takeApart(const QByteArray &record, CardLayout *layout);

// The record as text in the encoding it declares, unchanged otherwise:
// separators stay as they are.
QString marcRawText(const QByteArray &record);

// The message of a directory that cannot be read.
extern const QString kBadDirectoryMessage;

// The field list: the leader and CR LF, then for each directory entry its tag
// directly followed by the field's data (terminator left out) and CR LF;
// in the whole text 0x1D shows as "%", 0x1E as "@" and 0x1F as "$".
// nullopt when the directory cannot be read (show kBadDirectoryMessage).
std::optional<QString> marcFieldList(const QByteArray &record);

} // namespace korvel
