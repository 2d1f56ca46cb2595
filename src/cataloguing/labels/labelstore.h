#pragma once
#include "common/report/reportdata.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace korvel {

class Connection;

namespace labels {

// Spine labels pass through a small SQLite file of their own, the label
// store "qvPrint.dll" in the user's data folder: a print job empties a
// layout table, writes its labels into it a row of three or four at a time
// and hands the rows, read back in the order written, to its report. The
// reprints first queue their labels in printFLDZbq.
inline const QString kLabelStoreFile = QStringLiteral("qvPrint.dll");

// The store's path: the user's data folder (or the folder set for tests)
// and the file name.
QString labelStorePath();
// Sets the folder of the store (tests); empty restores the user's data folder.
void setLabelStoreFolder(const QString &folder);

// Makes the store with its three empty tables when the file is missing
// (at the program's start), owner-only (0600) from its first byte; gives an
// existing store the tables it lacks (an empty file, a kill between file
// and tables), and makes one that is no database again (its content is only
// the print queue). The log files beside it (-wal, -shm) are kept
// owner-only too. False with *error when the store cannot be made.
bool ensureLabelStore(const QString &path, QString *error = nullptr);

// Opens the store on conn. Missing: the file is not there (nothing made);
// Failed: it could not be opened, conn.errorText() says why.
enum class StoreOpen { Open, Missing, Failed };
StoreOpen openLabelStore(Connection &conn, const QString &path);

// One label: the class number above, the book number and the
// distinguishing mark below.
struct SpineLabel {
    QVariant fl;  // null prints blank
    QVariant dz;
    bool operator==(const SpineLabel &) const = default;
};

// The label of a copy from its title's class number, book number (or
// author number) and distinguishing mark: the lower line is the number in
// plain decimal followed directly by the mark; a null part adds nothing and
// both null give a null line. The class number stays as it is.
SpineLabel spineLabel(const QVariant &classcode, const QVariant &number, const QVariant &mark);

// The layout table of perRow labels a row: printFLDZ (3) or printFLDZln (4).
QString layoutTable(int perRow);

// The labels packed perRow to a row in their order: label k in row
// k / perRow, cells fl1, dz1, fl2, dz2 … of the row; the cells after the
// last label of the last row stay null.
QList<QVariantList> packRows(const QList<SpineLabel> &labels, int perRow);

// Empties the layout table and writes the packed rows in one transaction
// of the store; on failure nothing changes. False with *error.
bool writeLayout(Connection &store, int perRow, const QList<SpineLabel> &labels, QString *error);

// The rows of the layout table as the report reads them (fldzid, fl1, dz1,
// …) in the order written. False with *error.
bool readLayout(Connection &store, int perRow, ReportData *rows, QString *error);

// The reprint queue: one row per label (classCode, zch, fzqfh) in list
// order. writeQueue empties it first, in one transaction; readQueue reads
// the labels back in that order. False with *error.
struct QueuedLabel {
    QString classCode;
    QString zch;
    QString fzqfh;
};
bool writeQueue(Connection &store, const QList<QueuedLabel> &labels, QString *error);
bool readQueue(Connection &store, QList<SpineLabel> *labels, QString *error);

} // namespace labels
} // namespace korvel
