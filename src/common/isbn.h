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
// The ISBN-13 check digit of the first twelve digits of a text (weights 1
// and 3, modulo 10); an empty character when they are not twelve digits.
QChar isbn13CheckDigit(const QString &digits);

// How strictly the check reads a hyphenated ISBN-10.
struct IsbnRules {
    enum class Parts {
        Trimmed, // a part is digits once the blanks at its ends are taken off
        AsTyped, // a blank in a part is no digit
        Numeric, // a part reads as a decimal number ("+7", "50.3"); the digit rule catches the rest
    };
    Parts parts = Parts::Trimmed;
    // Only a capital "X" stands for ten; otherwise a small "x" does too.
    bool capitalXOnly = false;
    // A wrong check character's message names the right one.
    bool namesRightCheck = false;
};

// Checks an ISBN: "yes" when it is right, otherwise the text that tells the
// user what is wrong (lines joined by CR LF), to be shown unchanged. Right
// are a hyphenated ISBN-10 ("7-302-02368-9", four parts) whose check
// character is right, and an ISBN-13 (978 or 979, thirteen digits) whose
// check digit is right (weights 1 and 3, modulo 10), bare
// ("9787302023685") or in five hyphenated parts ("978-7-302-02368-5").
QString checkIsbn(const QString &isbn, const IsbnRules &rules);

// The check of the cataloguing forms, the MARC editor and the catalogue
// search: parts trimmed, a small "x" taken as "X".
QString checkISBN(const QString &isbn);

// The same check as the acquisitions forms make it: the parts are taken as
// they stand (a blank in a part is no digit) and the check character must
// match exactly, so only a capital "X" stands for ten.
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

// An ISBN typed into a box, as the forms take it: the text the box shows
// afterwards and the check's answer ("yes", or the reason the form asks
// about before it uses the text).
struct TypedIsbn {
    QString text;
    QString check;
    bool right() const { return check == QLatin1String("yes"); }
};
// A bare ISBN whose own check character is wrong is kept as typed (without
// its blanks) and answers the wrong-check message: it is not hyphenated,
// which would put a freshly computed check character in its place.
// Anything else is hyphenated (hyphenateISBN) and then checked by rules.
TypedIsbn typedIsbn(const QString &typed, const IsbnRules &rules = {});

} // namespace korvel
