#pragma once
#include "cataloguing/workstation/titlecatalogue.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace korvel {

// What the title-and-copies form holds when a title is saved: the title
// fields txtZSK(0) to txtZSK(20), the three code boxes, the distinguishing
// mark, the copy rows and the members that steer the save. The saves and
// statement builders read only this, so they run without the form.
struct TitleEntry {
    // Indexes of the title fields (txtZSK(i)).
    enum Field {
        ControlNumber = 0, Cataloguer = 1, Title = 2, ClassCode = 3, BookNumber = 4, Author = 5,
        AuthorNumber = 6, Isbn = 7, PubPlace = 8, PubDate = 9, SubjectWords = 10, Series = 11,
        Notes = 12, CatalogueDate = 13, Edition = 14, Publisher = 15, Pages = 16, Appendix = 17,
        SeriesAuthor = 18, Price = 19, CopyCount = 20, FieldCount = 21
    };

    QString mode;          // doStatus, upper case
    int titleId = 0;       // nowZSKID
    int orderId = 0;       // cgkIDs
    int oldRows = 0;       // iOldRows: rows 1..oldRows may be stored copies (mode "E")
    QString fields[FieldCount];
    QString docclass, lagclass, measure; // Combo2(0) to Combo2(2)
    QString mark;          // zsk.fzqfh as composed from comQFH and Text2
    QList<CopyRow> copies; // grid rows in order
    // The lendable and status columns of the stored copies as they were
    // loaded (by copy id). A stored copy without an entry here is taken to
    // have been loaded with the state the grid shows.
    QHash<QString, CopyRow> loadedCopies;

    QString field(Field f) const { return fields[f].trimmed(); }
};

// Strict readings of the number fields: the whole text, trimmed, must be
// the number; nothing else is taken.
namespace numbertext {

// A whole number of at most nine digits, with an optional leading "+"
// (leading zeros allowed: "007" is 7). Nothing for any other text.
std::optional<int> wholeNumber(const QString &text);

// An amount of money: digits with an optional decimal point and decimals,
// not negative. Nothing for any other text.
std::optional<double> money(const QString &text);

// The amount as the copy grid and the price field show it ("0.00").
QString moneyText(double amount);

// A catalogue date typed as year-month-day (separators "-", "/" or "."),
// the year in four digits. Nothing for any other text.
std::optional<QDate> date(const QString &text);

} // namespace numbertext

} // namespace korvel
