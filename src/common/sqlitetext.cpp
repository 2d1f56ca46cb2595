#include "common/sqlitetext.h"

#include <QList>
#include <cstring>
#include <sqlite3.h>

namespace korvel::sqlitetext {

namespace {

// The characters of a text as spans of it (a surrogate pair is one).
QList<QStringView> characters(const QString &text)
{
    QList<QStringView> out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        out.append(QStringView(text).mid(i, n));
        i += n;
    }
    return out;
}

// The bytes of the UTF-8 character that begins with lead.
int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// The text folded as fold() folds it, in UTF-8: ASCII without a detour
// through UTF-16, the common case of the catalogue's ISBNs and class codes.
QByteArray foldUtf8(const char *text, int n)
{
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = (static_cast<unsigned char>(text[i]) & 0x80) == 0;
    if (!ascii)
        return fold(QString::fromUtf8(text, n)).toUtf8();
    QByteArray out(text, n);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

void foldFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    if (!t) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const QByteArray folded = foldUtf8(t, n);
    sqlite3_result_text64(ctx, folded.constData(), sqlite3_uint64(folded.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The tokenizer keeps no state; its instance is a token of its existence.
int tokenizerCreate(void *, const char **, int, Fts5Tokenizer **out)
{
    static int instance = 0;
    *out = reinterpret_cast<Fts5Tokenizer *>(&instance);
    return SQLITE_OK;
}

void tokenizerDelete(Fts5Tokenizer *) {}

using TokenFn = int (*)(void *, int, const char *, int, int, int);

// The pieces() of the folded text, handed to token one after another as
// spans of one UTF-8 buffer: each character, then it and the next; then its
// pairs() from a small buffer. No allocation a piece: a catalogue's index is
// built from tens of millions.
int tokenize(Fts5Tokenizer *, void *ctx, int flags, const char *text, int nText, TokenFn token)
{
    const QByteArray folded = foldUtf8(text, nText);
    if (folded.isEmpty())
        return SQLITE_OK;
    if (flags & FTS5_TOKENIZE_QUERY) {
        // A query names its pieces itself, one quoted piece each.
        return token(ctx, 0, folded.constData(), int(folded.size()), 0, nText);
    }
    const char *t = folded.constData();
    const int n = int(folded.size());
    for (int at = 0; at < n;) {
        const int one = qMin(utf8Length(static_cast<unsigned char>(t[at])), n - at);
        // The offsets serve only highlighting, which nothing asks of this index.
        if (const int rc = token(ctx, 0, t + at, one, 0, nText); rc != SQLITE_OK)
            return rc;
        if (at + one < n) {
            const int two = one + qMin(utf8Length(static_cast<unsigned char>(t[at + one])), n - at - one);
            if (const int rc = token(ctx, 0, t + at, two, 0, nText); rc != SQLITE_OK)
                return rc;
        }
        at += one;
    }
    // The pairs of the first kPairedLength characters outside ASCII.
    int starts[kPairedLength + 1];
    int count = 0;
    for (int at = 0; at < n && count <= kPairedLength;) {
        starts[count++] = at;
        at += qMin(utf8Length(static_cast<unsigned char>(t[at])), n - at);
    }
    const bool longer = count > kPairedLength;
    if (longer)
        count = kPairedLength;
    const auto end = [&](int i) { return i + 1 < count || longer ? starts[i + 1] : n; };
    constexpr char mark = char(kPairMark);
    char pair[9];
    for (int i = 0; i < count; ++i) {
        if ((static_cast<unsigned char>(t[starts[i]]) & 0x80) == 0)
            continue;
        const int first = end(i) - starts[i];
        std::memcpy(pair, t + starts[i], size_t(first));
        pair[first] = mark;
        for (int j = i + 1; j < count; ++j) {
            if ((static_cast<unsigned char>(t[starts[j]]) & 0x80) == 0)
                continue;
            const int second = end(j) - starts[j];
            std::memcpy(pair + first + 1, t + starts[j], size_t(second));
            if (const int rc = token(ctx, 0, pair, first + 1 + second, 0, nText); rc != SQLITE_OK)
                return rc;
        }
    }
    if (longer)
        return token(ctx, 0, &mark, 1, 0, nText);
    return SQLITE_OK;
}

bool registerTokenizer(sqlite3 *db, QString *error)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(st, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (!api) {
        *error = QStringLiteral("SQLite 没有 FTS5 全文索引：") + QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    static fts5_tokenizer tokenizer{&tokenizerCreate, &tokenizerDelete, &tokenize};
    if (api->xCreateTokenizer(api, "korvel_pieces", nullptr, &tokenizer, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

} // namespace

QString fold(const QString &text)
{
    return text.toCaseFolded();
}

QStringList pieces(const QString &folded)
{
    const QList<QStringView> chars = characters(folded);
    QStringList out;
    out.reserve(chars.size() * 2);
    for (qsizetype i = 0; i < chars.size(); ++i) {
        out << chars[i].toString();
        if (i + 1 < chars.size())
            out << chars[i].toString() + chars[i + 1].toString();
    }
    return out;
}

QStringList pairs(const QString &folded)
{
    const QList<QStringView> chars = characters(folded);
    const qsizetype count = qMin<qsizetype>(chars.size(), kPairedLength);
    const auto outside = [](QStringView c) { return c.front().unicode() >= 0x80; };
    QStringList out;
    for (qsizetype i = 0; i < count; ++i)
        for (qsizetype j = i + 1; j < count; ++j)
            if (outside(chars[i]) && outside(chars[j]))
                out << chars[i].toString() + QChar(kPairMark) + chars[j].toString();
    if (chars.size() > kPairedLength)
        out << QString(QChar(kPairMark));
    return out;
}

bool install(sqlite3 *db, QString *error)
{
    if (sqlite3_create_function_v2(db, "korvel_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, &foldFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return registerTokenizer(db, error);
}

} // namespace korvel::sqlitetext
