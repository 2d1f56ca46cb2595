#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace korvel::zclient {

// The record numbers an export writes, from the range text of the save
// dialog and the last record number of the list (records 1 to last).
struct ExportRange {
    bool refused = false; // one item that is neither a range nor a number
    QList<int> records;   // in the order they are written; repeats stay
};

// The range rules of the export:
// - "" stands for "1-" + last;
// - one item without "-" is one record number (rounded; beyond the last
//   means the last, below 1 nothing), refused when it is no number;
// - otherwise each item "a-b" in turn (a and b read as numbers from their
//   beginning, a text without one reading 0) writes a to b; b beyond the
//   last becomes the last and b below a becomes a. An item without "-", or
//   an a below 1 or beyond the last, ends the list.
// Numbers of any size are read (no overflow).
ExportRange exportRange(const QString &rangeText, int lastRecord);

// Writes the records numbered records (1-based into rendered) to out: each
// rendered record converted to ISO 2709 (RenderedToIso2709File: in the set
// it declares, or UTF-8 declared as such when that set lacks one of its
// letters), then CR LF. An empty record, or one the conversion refuses (and
// reports), is skipped and not counted; *skipped (when given) gets how many
// were. Returns the count; *error is set (and writing stops) when out
// cannot be written; what was written stays.
int writeExportRecords(QIODevice &out, const QStringList &rendered, const QList<int> &records,
                       QString *error, int *skipped = nullptr);

} // namespace korvel::zclient
