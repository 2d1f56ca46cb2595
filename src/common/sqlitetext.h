#pragma once
#include <QString>
#include <QStringList>

struct sqlite3;

namespace korvel::sqlitetext {

// The text functions every embedded-database connection is given when it
// opens (Connection::open), so that SQLite compares text as PostgreSQL does:
//
// - korvel_fold(x): x case-folded over the whole of Unicode, NULL for NULL:
//   the simple case folding, one character for one (QString::toCaseFolded:
//   "Σ", "σ" and "ς" fold alike, "İ" and "ı" stay themselves). SQLite's own
//   lower() and LIKE fold ASCII letters only; the dialect's case-insensitive
//   contains folds both sides with this. PostgreSQL's korvel_fold() (see
//   titleindex.h) folds alike.
// - the FTS5 tokenizer "korvel_pieces": a text's 1- and 2-character pieces
//   and its ordered pairs (pairs()), case-folded, for the fragment index of
//   the short searches (see titleindex.h). In a query it takes the quoted
//   text as one piece.
//
// A table whose index uses the tokenizer can only be written on a
// connection that has it. False with *error when a registration fails.
bool install(sqlite3 *db, QString *error);

// The folding of korvel_fold().
QString fold(const QString &text);

// The pieces of a folded text that the tokenizer indexes, in the order met
// (repeats kept): each character, each two neighbouring characters.
QStringList pieces(const QString &folded);

// The characters of a text whose ordered pairs the index holds: its first
// kPairedLength; a longer text holds kPairMark as well.
constexpr int kPairedLength = 64;
// U+0002, which stands between the two characters of a pair, and alone marks
// a text longer than kPairedLength.
constexpr char16_t kPairMark = 0x0002;

// The ordered pairs of a folded text that the tokenizer indexes, in the
// order met (repeats kept): for two characters outside ASCII among its first
// kPairedLength, the one before, kPairMark and the one after, however far
// apart; then kPairMark alone where the text is longer. A search for two
// fragments one after the other asks for the pair of the first one's last
// character and the next one's first.
QStringList pairs(const QString &folded);

} // namespace korvel::sqlitetext
