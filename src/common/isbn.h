#pragma once
#include <QString>

namespace korvel {

class Connection;

// The ISBN boxes and zsk.isbn hold a hyphenated ISBN-13 in full
// ("978-7-302-02368-5").
inline constexpr int kIsbnBoxLength = 17;

// The ISBN-10 check character of nine digits (weights 10 down to 2, sum
// modulo 11: remainder 0 gives "0", 1 gives "X", r gives 11 - r). An
// empty character when the text is not nine digits.
QChar isbn10CheckChar(const QString &nineDigits);

// Checks a hyphenated ISBN-10 ("7-302-02368-9"): "yes" when it is right,
// otherwise the text that tells the user what is wrong (lines joined by
// CR LF), to be shown unchanged. A lower-case "x" check character passes.
QString checkISBN(const QString &isbn);

// The same check as the acquisitions forms and the record-file editor make
// it: the parts are taken as they stand (a blank in a part is no digit)
// and the check character must match exactly, so only a capital "X"
// stands for ten.
QString checkISBNExact(const QString &isbn);

// What a bare ISBN's own check character says, before it is hyphenated.
enum class BareIsbnCheck {
    NotBare, // not ten characters (nine digits and a digit or "X") nor thirteen digits
    Right,
    Wrong,
};
// Blanks are ignored. Ten characters: the ISBN-10 check character (mod 11,
// "X" for ten; a small "x" counts as "X"); thirteen digits: the ISBN-13
// check digit (weights 1 and 3, mod 10).
BareIsbnCheck checkBareIsbn(const QString &isbn);

// Turns a bare ISBN-10, or an ISBN-13 beginning 978, into the hyphenated
// ISBN-10 form, finding the publisher prefix in cbk.c_sbn (the shortest
// prefix of 2 to 7 digits that the table knows wins) and computing the
// check character afresh. Blanks in the input are ignored. Anything else —
// another form, an ISBN-13 beginning 979 (it has no ISBN-10), a prefix that
// cbk lacks, or a database that cannot be read — comes back as the input
// without its blanks. This overload opens its own connection on
// gConnectionString and releases it before returning.
QString hyphenateISBN(const QString &isbn);

// The same on an open connection of the caller.
QString hyphenateISBN(Connection &conn, const QString &isbn);

} // namespace korvel
