#pragma once
#include "cataloguing/workstation/fieldchecks.h"
#include "cataloguing/workstation/titleentry.h"
#include "cataloguing/workstation/titlestatements.h"

#include <QString>
#include <functional>

namespace korvel {

class Connection;

// The four saves of the title-and-copies form, one transaction each:
//   "N", "GN"  a new title: a title id, its copies, the title row, the
//              book-number counter of its class, and ("GN") the order's
//              status 2;
//   "C", "GC"  copies added to the stored title: the copies, the title row
//              (bookcount raised), and ("GC") the order's status 2;
//   "E"        the edited title: book-number questions, copy updates and
//              inserts, the title row (bookcount set);
//   "W"        a further volume: a title id, its copies, the title row
//              with the call number as entered (entry.titleId is not read:
//              the search's fill hands over no title id in this mode).
// Modes "C" and "GC" are refused before anything is written when
// entry.titleId is 0 or names no stored title.
// The title id and the class counter are taken inside the transaction, so
// savers on two connections never get the same id or, for new titles, the
// same book number in one class. Questions are asked before the
// transaction begins and checked again inside it; no lock is held while
// the cataloguer answers.
class TitleSave {
public:
    // Asks the cataloguer a Yes/No question; true for Yes.
    using Ask = std::function<bool(const QString &question)>;

    struct Result {
        enum class Outcome {
            Saved,
            Cancelled,          // the cataloguer answered No; nothing written
            Refused,            // an entry check or the database refused; nothing written
            DuplicateBarcode,   // a copy's barcode is stored already; nothing written
        };
        Outcome outcome = Outcome::Refused;
        QString message;            // to show (empty after Saved and Cancelled)
        EntryProblem::Icon icon = EntryProblem::Icon::Warning;
        int field = -1;             // title field that gets the focus
        int row = -1;               // copy row to make current (0-based)
        int column = -1;
        int titleId = 0;            // the title saved
        int bookNumber = 0;         // the book number stored ("N", "GN")
        QList<CopyRow> copies;      // the title's copies after "C" and "GC"
        bool saved() const { return outcome == Outcome::Saved; }
    };

    // Saves on connections opened from `connectionString`, writing
    // `operatorName` into each copy.
    TitleSave(QString connectionString, QString operatorName);

    // Runs the save of entry.mode. The entry must have passed
    // FieldChecks::validateTitle() and (modes "N", "GN", "C", "GC", "E")
    // have its book number filled. `ask` is used by mode "E" only.
    Result save(const TitleEntry &entry, const Ask &ask = {});

    // Whether mode `mode` (upper case) has a save: "N", "GN", "C", "GC",
    // "E" and "W".
    static bool hasSave(const QString &mode);
    // Whether the form draws a book number for an empty book-number field
    // before the save of `mode`: every mode with a save but "W", whose
    // volume keeps the book number it was given.
    static bool drawsBookNumber(const QString &mode);

    Result saveNewTitle(const TitleEntry &entry);
    Result saveCopies(const TitleEntry &entry);
    Result saveEditedTitle(const TitleEntry &entry, const Ask &ask);
    Result saveVolume(const TitleEntry &entry);

private:
    // The new title's save in one go (PostgreSQL); false when it is to be
    // saved in steps instead, nothing written. True with *r the outcome.
    bool saveNewTitleAtOnce(Connection &conn, const TitleEntry &entry, const QString &classCode, int typed,
                            Result *r);
    Result saveNewTitleInSteps(Connection &conn, const TitleEntry &entry, const QString &classCode, int typed);
    // A copy row's values in the order of the copy columns after zskid.
    QVariantList copyValues(const CopyRow &row) const;
    bool open(Connection &conn, Result *r);
    bool commit(Connection &conn, Result *r);
    // Takes a new title id (*id), inserts the entry's copies and the title
    // row; false with *r filled on refusal.
    bool insertNewTitle(Connection &conn, const TitleEntry &entry, int *id, Result *r);
    // Inserts every copy row that is not a stored one (all rows when
    // `storedRows` is 0) for the title; false with *r filled on refusal.
    bool insertCopy(Connection &conn, int titleId, const CopyRow &row, int index, Result *r);
    bool updateCopy(Connection &conn, const TitleEntry &entry, const CopyRow &row, int index, Result *r);
    bool markOrderCatalogued(Connection &conn, int orderId, Result *r);
    // Locks (creating when missing) the class's counter row; *counter gets
    // its value (0 for a row just created).
    bool lockCounter(Connection &conn, const QString &classCode, bool create, bool *exists, int *counter,
                     Result *r);
    // Runs a statement that must change exactly one row; false with *r
    // filled otherwise.
    bool runOneRow(Connection &conn, const SqlStatement &st, Result *r);

    QString m_setting;
    QString m_operator;
};

} // namespace korvel
