#include "common/titleindex.h"
#include "common/database.h"
#include "common/sqlitetext.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <utility>
#include <vector>

namespace korvel::titleindex {

namespace {

bool run(Connection &c, const QString &sql, QString *error)
{
    if (c.exec(sql))
        return true;
    *error = sql + QStringLiteral(": ") + c.errorText();
    return false;
}

// An FTS5 table over the columns of zsk (external content, rowid zskid)
// with the tokenizer given, kept by triggers named after it, and filled.
bool createFts(Connection &c, const QString &table, const QString &options, QString *error)
{
    const QString cols = columns().join(QLatin1Char(','));
    QStringList newCols, oldCols;
    for (const QString &col : columns()) {
        newCols << QStringLiteral("new.") + col;
        oldCols << QStringLiteral("old.") + col;
    }
    const QString insertNew = QStringLiteral("INSERT INTO %1(rowid,%2) VALUES (new.zskid,%3);")
                                  .arg(table, cols, newCols.join(QLatin1Char(',')));
    const QString deleteOld = QStringLiteral("INSERT INTO %1(%1,rowid,%2) VALUES ('delete',old.zskid,%3);")
                                  .arg(table, cols, oldCols.join(QLatin1Char(',')));
    return run(c, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content='zsk', "
                                 "content_rowid='zskid', %3)").arg(table, cols, options), error)
           && run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_ai AFTER INSERT ON zsk BEGIN %2 END")
                         .arg(table, insertNew), error)
           && run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_ad AFTER DELETE ON zsk BEGIN %2 END")
                         .arg(table, deleteOld), error)
           && run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_au AFTER UPDATE OF zskid,%2 ON zsk "
                                    "BEGIN %3 %4 END").arg(table, cols, deleteOld, insertNew), error)
           && run(c, QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(table), error);
}

bool createSqlite(Connection &c, QString *error)
{
    return createFts(c, QStringLiteral("zsk_fts"), QStringLiteral("tokenize='trigram'"), error);
}

// The schema that holds pg_trgm; empty when the database has none.
bool trigramSchema(Connection &c, QString *schema, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
                               "WHERE e.extname = 'pg_trgm'"), {}, &q)) {
        *error = c.errorText();
        return false;
    }
    *schema = q.next() ? q.value(0).toString() : QString();
    return true;
}

// How korvel_fold() folds on a database.
enum class Folding {
    // lower() under the ICU collation "und-x-icu", whatever the database's
    // ctype: every PostgreSQL built with ICU (Debian's) has it.
    Icu,
    // lower() under the database's ctype (a server without ICU): ASCII
    // letters only where the ctype is "C". The folding of schema versions 49
    // and before.
    Database,
    // ASCII letters alone, in a database whose text is bytes to it
    // (SQL_ASCII, which ICU cannot read), which the programs write as UTF-8:
    // a function of characters there (translate()) would take each byte
    // of a character for one.
    Bytes,
};

// Which folding the connection's database can have.
bool foldingOf(Connection &c, Folding *folding, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT getdatabaseencoding() <> 'SQL_ASCII' AND EXISTS (SELECT 1 FROM pg_collation "
                               "WHERE collname = 'und-x-icu' AND collprovider = 'i' "
                               "AND collnamespace = 'pg_catalog'::regnamespace "
                               "AND collencoding IN (-1, pg_char_to_encoding(getdatabaseencoding()))), "
                               "getdatabaseencoding() = 'SQL_ASCII'"),
                {}, &q)
        || !q.next()) {
        *error = c.errorText();
        return false;
    }
    *folding = q.value(0).toBool() ? Folding::Icu : q.value(1).toBool() ? Folding::Bytes : Folding::Database;
    return true;
}

// The characters of a text (lower(t)) one after another, for the pieces and
// pairs: in a database whose text is bytes (Folding::Bytes), each UTF-8
// character is the byte that leads it with the bytes that go on from it,
// so that the pieces are those the search asks for, not bytes of them.
struct Splitting {
    QString characters;  // regexp_split_to_array(lower(t), this)
    QString twoOf;       // the pattern of two characters, captured as \1
    QString afterFirst;  // the text after its first character
};

Splitting splittingOf(Folding folding)
{
    if (folding != Folding::Bytes)
        return {QStringLiteral("''"), QStringLiteral("'(..)'"), QStringLiteral("substr(lower(t), 2)")};
    return {QStringLiteral("'(?=[^\\x80-\\xbf])'"), QStringLiteral("'(([^\\x80-\\xbf][\\x80-\\xbf]*){2})'"),
            QStringLiteral("regexp_replace(lower(t), '^[^\\x80-\\xbf][\\x80-\\xbf]*', '')")};
}

// The letters whose simple case folding is not what lower() makes of them
// (final sigma, the Greek symbol forms, long s, the old Cyrillic forms …),
// with their folding; translate() maps them after lower(). "İ", which
// lower() makes an "i" (with a combining dot under ICU), passes lower() as
// the noncharacter U+FDD0, which no text holds (one that does folds it as
// "İ"), and comes back after.
const char16_t kUnlowered[] = u"\u00B5\u017F\u0345\u03C2\u03D0\u03D1\u03D5\u03D6\u03F0\u03F1\u03F5\u1C80\u1C81\u1C82"
                              u"\u1C83\u1C84\u1C85\u1C86\u1C87\u1C88\u1E9B\u1FBE\uFDD0";
const char16_t kFolded[] = u"\u03BCs\u03B9\u03C3\u03B2\u03B8\u03C6\u03C0\u03BA\u03C1\u03B5\u0432\u0434\u043E"
                           u"\u0441\u0442\u0442\u044A\u0463\uA64B\u1E61\u03B9\u0130";

// The case folding of sqlitetext::fold(), the simple case folding, as an
// expression of PostgreSQL's own functions, so that the planner inlines it
// and an index over it can be restored without a search path.
//
// Under ICU: the root locale's lower() maps each letter as that folding
// does but for those of kUnlowered, "Σ" (a final sigma becomes "ς") and
// "İ"; a text without any of them (a regular expression finds that at a
// fraction of translate()'s cost, which compares each character with each
// of its list) needs lower() alone. Under the database's ctype, "I" becomes
// "i" before lower(), which a Turkish locale would make "ı".
QString foldExpression(const QString &text, Folding folding)
{
    const QString unlowered = QString::fromUtf16(kUnlowered);
    const QString folded = QString::fromUtf16(kFolded);
    if (folding == Folding::Bytes)
        return QStringLiteral("lower(translate(%1, 'I', 'i'))").arg(text);
    if (folding == Folding::Database)
        return QString::fromUtf16(u"translate(lower(translate(%1, '\u0130I', '\uFDD0i')), '%2', '%3')")
            .arg(text, unlowered, folded);
    return QString::fromUtf16(u"CASE WHEN %1 COLLATE \"C\" ~ '[%2\u03A3\u0130]' "
                              u"THEN translate(lower(replace(%1, '\u0130', '\uFDD0') COLLATE \"und-x-icu\"), '%2', '%3') "
                              u"ELSE lower(%1 COLLATE \"und-x-icu\") END")
        .arg(text, unlowered, folded);
}

// korvel_fold(t) of the schema, for the dialect's case-insensitive LIKE.
bool createFold(Connection &c, Folding folding, QString *error)
{
    return run(c,
               QStringLiteral("CREATE OR REPLACE FUNCTION korvel_fold(t text) RETURNS text LANGUAGE sql IMMUTABLE "
                              "PARALLEL SAFE AS $$SELECT %1$$").arg(foldExpression(QStringLiteral("t"), folding)),
               error);
}

bool createPostgres(Connection &c, Folding folding, QString *error)
{
    if (!createFold(c, folding, error))
        return false;
    QString schema;
    if (!trigramSchema(c, &schema, error))
        return false;
    if (schema.isEmpty()) {
        // One database-wide extension: databases of several schemas (the
        // tests') make it one at a time, and a later one finds it made.
        if (!run(c, QStringLiteral("SELECT pg_advisory_xact_lock(74611, 24)"), error)
            || !trigramSchema(c, &schema, error))
            return false;
    }
    if (schema.isEmpty()) {
        // A user without the right to make it leaves the searches scanning.
        if (!run(c, QStringLiteral("SAVEPOINT korvel_trgm"), error))
            return false;
        if (c.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS korvel_ext"))
            && c.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA korvel_ext"))) {
            if (!run(c, QStringLiteral("RELEASE SAVEPOINT korvel_trgm"), error))
                return false;
            schema = QStringLiteral("korvel_ext");
        } else if (!run(c, QStringLiteral("ROLLBACK TO SAVEPOINT korvel_trgm"), error)) {
            return false;
        }
    }
    if (schema.isEmpty())
        return true;
    QString quoted = schema;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    for (const QString &col : columns())
        if (!run(c, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_trgm_%1 ON zsk USING gin (korvel_fold(%1) "
                                   "\"%2\".gin_trgm_ops)").arg(col, quoted), error))
            return false;
    return true;
}

// The 1- and 2-character pieces of a text case-folded as korvel_fold()
// folds it; an index over it serves the fragments too short for trigrams.
// One expression of built-in functions, so that the planner inlines it (the
// folding written out, not called): each character, then the pairs from the
// first character and those from the second, cut apart at U+0001 (a
// pattern holding that character is never looked up through the pieces).
// Empty pieces are never looked up.
QString piecesFunction(Folding folding)
{
    const Splitting split = splittingOf(folding);
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION korvel_pieces(t text) RETURNS text[] LANGUAGE sql IMMUTABLE PARALLEL SAFE "
               "AS $$SELECT regexp_split_to_array(lower(t), %1) "
               "|| string_to_array(regexp_replace(lower(t), %2, E'\\\\1\\x01', 'g'), E'\\x01') "
               "|| string_to_array(regexp_replace(%3, %2, E'\\\\1\\x01', 'g'), E'\\x01')$$")
        .arg(split.characters, split.twoOf, split.afterFirst)
        .replace(QStringLiteral("lower(t)"), foldExpression(QStringLiteral("t"), folding));
}

// The function korvel_<name>(t) made by the statement given, and the GIN
// index ix_zsk_<name>_<column> over it of each column.
bool createGinIndexes(Connection &c, const QString &function, const QString &name, QString *error)
{
    if (!run(c, function, error))
        return false;
    for (const QString &col : columns())
        if (!run(c, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_%2_%1 ON zsk USING gin (korvel_%2(%1))")
                        .arg(col, name), error))
            return false;
    return true;
}

bool createPiecesIndexes(Connection &c, Folding folding, QString *error)
{
    return createGinIndexes(c, piecesFunction(folding), QStringLiteral("pieces"), error);
}

// The ordered pairs of a text (sqlitetext::pairs() of the text folded as
// korvel_fold() folds it): a pattern's fragments one after another that are
// each in many titles, but rarely in that order, name few titles through
// them. Not inlined (it is a query of its own), so declared as costing more
// than the pieces: a condition over it is then checked after the LIKE,
// which only the titles that hold the pattern pass. The folding written
// out, as in korvel_pieces(), so that an index over it can be restored
// without a search path.
QString pairsFunction(Folding folding)
{
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION korvel_pairs(t text) RETURNS text[] LANGUAGE sql IMMUTABLE PARALLEL SAFE "
               "COST 200 AS $$SELECT ARRAY(SELECT a.c || chr(2) || b.c FROM unnest(s.p[1:%1]) WITH ORDINALITY "
               "AS a(c, i) JOIN unnest(s.p[1:%1]) WITH ORDINALITY AS b(c, j) ON a.i < b.j "
               "WHERE ascii(a.c) > 127 AND ascii(b.c) > 127 GROUP BY 1) "
               "|| CASE WHEN cardinality(s.p) > %1 THEN ARRAY[chr(2)] ELSE ARRAY[]::text[] END "
               "FROM (SELECT regexp_split_to_array(lower(t), %2) AS p) AS s$$")
        .arg(sqlitetext::kPairedLength)
        .arg(splittingOf(folding).characters)
        .replace(QStringLiteral("lower(t)"), foldExpression(QStringLiteral("t"), folding));
}

bool createPairsIndexes(Connection &c, Folding folding, QString *error)
{
    return createGinIndexes(c, pairsFunction(folding), QStringLiteral("pairs"), error);
}

// The runs of a typed pattern between its wildcards "%" and "_".
QStringList runsOf(const QString &typed)
{
    QStringList runs;
    QString run;
    for (const QChar ch : typed) {
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_')) {
            if (!run.isEmpty())
                runs << std::exchange(run, QString());
        } else {
            run += ch;
        }
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// The pieces a row must hold to contain every run: a run of one character
// itself, a longer one each two neighbouring characters.
QStringList neededPieces(const QStringList &runs)
{
    QStringList out;
    for (const QString &r : runs) {
        const QStringList all = sqlitetext::pieces(r);
        if (all.size() == 1)
            out << all;
        for (const QString &p : all)
            if (p.size() > 1 && (p.size() > 2 || !p[0].isHighSurrogate()))
                out << p;
    }
    out.removeDuplicates();
    return out;
}

// The ordered pairs (sqlitetext::pairs()) a row must hold to hold the runs
// one after another: each run's last character with the next run's first,
// where both are outside ASCII and nothing folds them (caseless()), which
// then stand in every database's index as typed. A row holds the pair, or
// the mark of a text longer than the pairs go.
QStringList neededPairs(const QStringList &runs)
{
    const auto paired = [](char32_t c) { return c >= 0x80 && caseless(QString::fromUcs4(&c, 1)); };
    QStringList out;
    for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
        const char32_t a = runs[i].toUcs4().back(), b = runs[i + 1].toUcs4().front();
        if (paired(a) && paired(b))
            out << QString::fromUcs4(&a, 1) + QChar(sqlitetext::kPairMark) + QString::fromUcs4(&b, 1);
    }
    out.removeDuplicates();
    return out;
}

// SQLite: the MATCH expression of the pieces table for a pattern's runs in
// the given columns, each run case-folded as the table's tokenizer folds.
QString piecesMatch(const QStringList &cols, const QStringList &runs)
{
    QStringList folded, quoted;
    for (const QString &r : runs)
        folded << sqlitetext::fold(r);
    const auto quote = [](QString p) {
        return QLatin1Char('"') + p.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    for (const QString &p : neededPieces(folded))
        quoted << quote(p);
    for (const QString &p : neededPairs(runs))
        quoted << QStringLiteral("(%1 OR %2)").arg(quote(p), quote(QString(QChar(sqlitetext::kPairMark))));
    return QStringLiteral("{%1} : (%2)").arg(cols.join(QLatin1Char(' ')), quoted.join(QStringLiteral(" AND ")));
}

// SQLite: the MATCH expression of the trigram table for a pattern's runs of
// three characters and more in the given columns, each a phrase (its
// quotes doubled); shorter runs are left to the LIKE.
QString trigramMatch(const QStringList &cols, const QString &pattern)
{
    QStringList phrases;
    for (QString run : runsOf(pattern))
        if (usableFor(run))
            phrases << QLatin1Char('"') + run.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return QStringLiteral("{%1} : (%2)").arg(cols.join(QLatin1Char(' ')), phrases.join(QStringLiteral(" AND ")));
}

// True when text holds a letter outside ASCII that has a case.
bool hasNonAsciiCase(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80 && (ch.toCaseFolded() != ch || ch.toUpper() != ch))
            return true;
    return false;
}

} // namespace

QStringList columns()
{
    return {QStringLiteral("bookname"), QStringLiteral("author"), QStringLiteral("classcode"),
            QStringLiteral("publisher"), QStringLiteral("pubplace"), QStringLiteral("isbn")};
}

bool create(Connection &conn, QString *error)
{
    if (!conn.dialect().isPostgres())
        return createSqlite(conn, error);
    Folding folding;
    return foldingOf(conn, &folding, error) && createPostgres(conn, folding, error);
}

bool createTitleOrderIndex(Connection &conn, QString *error)
{
    return !conn.dialect().isPostgres()
           || run(conn, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_bookname_zskid ON zsk (bookname, zskid)"),
                  error);
}

bool createShortIndex(Connection &conn, QString *error)
{
    if (!conn.dialect().isPostgres())
        return createFts(conn, QStringLiteral("zsk_pieces"),
                         QStringLiteral("tokenize='korvel_pieces', detail=column"), error);
    Folding folding;
    return foldingOf(conn, &folding, error) && createFold(conn, folding, error)
           && createPiecesIndexes(conn, folding, error);
}

bool createPairIndex(Connection &conn, QString *error)
{
    // SQLite's tokenizer gives the pairs beside the pieces: the table is
    // made again from the catalogue.
    if (!conn.dialect().isPostgres())
        return run(conn, QStringLiteral("INSERT INTO zsk_pieces(zsk_pieces) VALUES ('rebuild')"), error);
    Folding folding;
    if (!foldingOf(conn, &folding, error))
        return false;
    // A database whose text is bytes folded and cut into pieces the bytes of
    // each character before: its folding and indexes are made again.
    if (folding == Folding::Bytes)
        return refold(conn, error);
    return createPairsIndexes(conn, folding, error) && run(conn, QStringLiteral("ANALYZE zsk"), error);
}

bool refold(Connection &conn, QString *error)
{
    if (!conn.dialect().isPostgres())
        return true;
    // Once per upgrade: a later step of the same one finds the indexes
    // made with this program's folding (the mark ends with the transaction).
    const QVariant done = conn.scalar(QStringLiteral("SELECT coalesce(current_setting('korvel.refolded', true), '')"));
    if (!done.isValid()) {
        *error = conn.errorText();
        return false;
    }
    if (done.toString() == QLatin1String("on"))
        return true;
    Folding folding;
    if (!foldingOf(conn, &folding, error))
        return false;
    for (const QString &col : columns())
        if (!run(conn, QStringLiteral("DROP INDEX IF EXISTS ix_zsk_trgm_%1").arg(col), error)
            || !run(conn, QStringLiteral("DROP INDEX IF EXISTS ix_zsk_pieces_%1").arg(col), error)
            || !run(conn, QStringLiteral("DROP INDEX IF EXISTS ix_zsk_pairs_%1").arg(col), error))
            return false;
    // A new index over an expression has no figures of its values until
    // the table is analysed, which the planner then guesses at (a search
    // by a whole class code walking the whole catalogue); a catalogue that
    // rarely changes waits long for autovacuum's.
    return createPostgres(conn, folding, error) && createPiecesIndexes(conn, folding, error)
           && createPairsIndexes(conn, folding, error) && run(conn, QStringLiteral("ANALYZE zsk"), error)
           && run(conn, QStringLiteral("SELECT set_config('korvel.refolded', 'on', true)"), error);
}

bool usableFor(const QString &pattern)
{
    int run = 0;
    for (const QChar ch : pattern) {
        if (ch.isLowSurrogate())
            continue; // one character with the high surrogate before it
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            run = 0;
        else if (++run >= 3)
            return true;
    }
    return false;
}

bool execFirstRows(Connection &conn, const QString &sql, const QVariantList &values, QSqlQuery *out, Plan plan)
{
    if (!conn.dialect().isPostgres())
        return conn.exec(sql, values, out);
    const QString throughIndex = plan == Plan::ThroughIndex
        ? QStringLiteral(", set_config('enable_seqscan', 'off', true), set_config('enable_indexscan', 'off', true), "
                         "set_config('enable_indexonlyscan', 'off', true)")
        : QString();
    const bool ok = conn.begin()
                    && conn.exec(QStringLiteral("SELECT set_config('max_parallel_workers_per_gather', '0', true), "
                                                "set_config('plan_cache_mode', 'force_custom_plan', true)")
                                 + throughIndex)
                    && conn.exec(sql, values, out) && conn.commit();
    if (!ok)
        conn.rollback();  // keeps the failure's errorText()
    return ok;
}

QString preselect(const Dialect &dialect, const QStringList &cols, const QString &pattern, QString *value)
{
    if (dialect.isPostgres() || cols.isEmpty() || !usableFor(pattern))
        return QString();
    *value = trigramMatch(cols, pattern);
    return QStringLiteral("zsk.zskid IN (SELECT rowid FROM zsk_fts WHERE zsk_fts MATCH ?)");
}

Fragment fragmentOf(const QStringList &cols, const QString &typed)
{
    const QStringList runs = runsOf(typed);
    bool indexed = !cols.isEmpty() && !runs.isEmpty();
    for (const QString &col : cols)
        indexed = indexed && columns().contains(col);
    if (!indexed)
        return {};
    return {usableFor(typed) && !hasNonAsciiCase(typed) ? trigramMatch(cols, typed) : QString(), piecesMatch(cols, runs)};
}

QString Walk::from(bool backwards) const
{
    // Backwards the walk keeps its own order (a subquery with a LIMIT is
    // read as it comes, not merged into the statement).
    return QStringLiteral("(SELECT rowid AS id FROM %1 WHERE %1 MATCH ?%3) AS zsk_walk CROSS JOIN zsk ON zsk.zskid = %2")
        .arg(table, key(), backwards ? QStringLiteral(" ORDER BY rowid DESC LIMIT -1") : QString());
}

QString Walk::key()
{
    return QStringLiteral("zsk_walk.id");
}

Walk walkOf(const QList<QList<Fragment>> &groups)
{
    // The OR of the groups, each the AND of what the table names of it;
    // empty when a group has nothing it names. *named counts the fragments.
    const auto expression = [&groups](QString Fragment::*table, int *named) {
        QStringList any;
        for (const QList<Fragment> &group : groups) {
            QStringList all;
            for (const Fragment &f : group)
                if (!(f.*table).isEmpty())
                    all << QLatin1Char('(') + f.*table + QLatin1Char(')');
            if (all.isEmpty())
                return QString();
            *named += int(all.size());
            any << (all.size() == 1 ? all.first() : QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
        }
        return any.join(QStringLiteral(" OR "));
    };
    int byTrigrams = 0, byPieces = 0;
    const QString trigrams = expression(&Fragment::trigrams, &byTrigrams);
    const QString pieces = expression(&Fragment::pieces, &byPieces);
    if (!trigrams.isEmpty() && byTrigrams == byPieces)
        return {QStringLiteral("zsk_fts"), trigrams};
    if (!pieces.isEmpty())
        return {QStringLiteral("zsk_pieces"), pieces};
    return {};
}

QString callNumber(const QString &prefix)
{
    return QStringLiteral("COALESCE(%1classcode, '') || '/' || COALESCE(CAST(%1zch AS VARCHAR(12)), '') || "
                          "COALESCE(%1fzqfh, '')")
        .arg(prefix);
}

namespace {

// The columns of the orders besides 正题名 with an index of their own, and
// the call number's.
const char *const kOrderColumns[] = {"author", "publisher", "catatime", "isbn"};

} // namespace

bool createOrderIndexes(Connection &conn, QString *error)
{
    const bool pg = conn.dialect().isPostgres();
    for (const char *column : kOrderColumns) {
        const QString col = QString::fromLatin1(column);
        // SQLite's index on isbn is declared with the table.
        if (!pg && col == QLatin1String("isbn"))
            continue;
        if (!run(conn, pg ? QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_%1_zskid ON zsk (%1, zskid)").arg(col)
                          : QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_%1 ON zsk (%1)").arg(col),
                 error))
            return false;
    }
    return run(conn,
               pg ? QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_callnumber_zskid ON zsk ((%1), zskid)")
                        .arg(callNumber(QString()))
                  : QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zsk_callnumber ON zsk ((%1))").arg(callNumber(QString())),
               error);
}

QString orderIndex(const QString &key)
{
    if (key == callNumber(QStringLiteral("zsk.")))
        return QStringLiteral("ix_zsk_callnumber");
    const QString col = key.startsWith(QLatin1String("zsk.")) ? key.mid(4) : key;
    if (col == QLatin1String("bookname") || col == QLatin1String("isbn"))
        return QStringLiteral("ix_zsk_") + col;
    for (const char *column : kOrderColumns)
        if (col == QLatin1String(column))
            return QStringLiteral("ix_zsk_") + col;
    return QString();
}

} // namespace korvel::titleindex

namespace korvel::titleindex {

bool caseless(const QString &text)
{
    // The characters another one folds to, found once.
    static const std::vector<bool> targets = [] {
        std::vector<bool> t(0x110000);
        for (char32_t c = 0; c < 0x110000; ++c)
            if (const char32_t f = QChar::toCaseFolded(c); f != c && f < 0x110000)
                t[f] = true;
        return t;
    }();
    for (const char32_t c : text.toUcs4())
        if (c >= 0x110000 || QChar::toCaseFolded(c) != c || targets[c])
            return false;
    return true;
}

SqlWhere holds(const Dialect &dialect, const QString &column, const QString &typed)
{
    const QString pattern = QLatin1Char('%') + Dialect::likeEscaped(typed, true) + QLatin1Char('%');
    // SQLite's own LIKE folds ASCII letters, which a caseless text has none of.
    if (caseless(typed))
        return {column + QStringLiteral(" LIKE ? ESCAPE '!'"), {pattern}};
    return {dialect.ilikeEscaped(column, QStringLiteral("?")), {pattern}};
}

SqlWhere contains(const Dialect &dialect, const QStringList &cols, const QString &typed, bool useIndex)
{
    SqlWhere w;
    const QString pattern = QLatin1Char('%') + Dialect::likeEscaped(typed, true) + QLatin1Char('%');
    bool indexed = useIndex && !cols.isEmpty();
    for (const QString &col : cols)
        indexed = indexed && columns().contains(col);
    const QStringList runs = runsOf(typed);
    // FTS5's trigrams fold ASCII letters only: a text with other letters
    // that have a case goes through the pieces, which fold as the search does.
    const bool trigrams = usableFor(typed) && (dialect.isPostgres() || !hasNonAsciiCase(typed));
    // SQLite: the trigram or the pieces table names the rows first.
    QString pre;
    if (indexed && !dialect.isPostgres() && trigrams) {
        QString match;
        pre = preselect(dialect, cols, typed, &match);
        w.values << match;
    } else if (indexed && !dialect.isPostgres() && !runs.isEmpty()) {
        pre = QStringLiteral("zsk.zskid IN (SELECT rowid FROM zsk_pieces WHERE zsk_pieces MATCH ?)");
        w.values << piecesMatch(cols, runs);
    }
    // PostgreSQL: the trigram indexes serve ILIKE itself; shorter runs go
    // through the pieces of each column.
    QStringList pgPieces, pgPairs;
    if (indexed && dialect.isPostgres() && !trigrams && !runs.isEmpty() && !typed.contains(QChar(1))) {
        pgPieces = neededPieces(runs);
        pgPairs = neededPairs(runs);
    }
    QStringList parts, pieceParts;
    for (const QString &col : cols) {
        const QString column = QStringLiteral("zsk.") + col;
        // Where an index names the rows (or the ids are walked), each is
        // checked by holds(). PostgreSQL's trigrams serve the
        // case-insensitive LIKE itself, and a search without an index is
        // the folded LIKE as it stands.
        QString part = pgPieces.isEmpty() && pre.isEmpty() ? dialect.ilikeEscaped(column, QStringLiteral("?"))
                                                           : holds(dialect, column, typed).text;
        if (!pgPieces.isEmpty()) {
            // One overlap per piece: the index answers "&&" without
            // computing the pieces of each candidate row again (it does
            // for "@>").
            QStringList overlaps;
            for (int i = 0; i < pgPieces.size(); ++i)
                overlaps << QStringLiteral("korvel_pieces(%1) && ARRAY[korvel_fold(?)]").arg(column);
            for (int i = 0; i < pgPairs.size(); ++i)
                overlaps << QStringLiteral("korvel_pairs(%1) && ARRAY[CAST(? AS text), chr(2)]").arg(column);
            pieceParts << overlaps.join(QStringLiteral(" AND "));
        }
        parts << part;
    }
    // A row that holds the pattern in a column holds its pieces there, so
    // "pieces in some column AND pattern in some column" finds the same
    // rows as "pieces and pattern in the same column"; the LIKE alone then
    // filters the rows the index names. The LIKE goes inside COALESCE,
    // which the planner counts as one half: its own estimate would count
    // the pieces a second time, so that a search for the first rows of a
    // common fragment (ORDER BY zskid LIMIT n) would gather every candidate
    // instead of walking the ids until it has them. COALESCE also keeps the
    // trigram index, which cannot serve so short a pattern, off the LIKE.
    QVariantList pieceValues;
    for (int c = 0; c < pieceParts.size(); ++c) {
        for (const QString &p : std::as_const(pgPieces))
            pieceValues << p;
        for (const QString &p : std::as_const(pgPairs))
            pieceValues << p;
    }
    for (int c = 0; c < cols.size(); ++c)
        w.values << pattern;
    if (!pieceParts.isEmpty()) {
        w.values = pieceValues + w.values;
        w.text = QStringLiteral("((") + pieceParts.join(QStringLiteral(" OR ")) + QStringLiteral(") AND COALESCE(")
                 + parts.join(QStringLiteral(" OR ")) + QStringLiteral(", false))");
        return w;
    }
    w.text = parts.join(QStringLiteral(" OR "));
    if (!pre.isEmpty())
        w.text = pre + QStringLiteral(" AND (") + w.text + QLatin1Char(')');
    else if (cols.size() > 1)
        w.text = QLatin1Char('(') + w.text + QLatin1Char(')');
    return w;
}

} // namespace korvel::titleindex

namespace korvel::titleindex {

SqlWhere containsAfter(const Dialect &dialect, const QString &col, const QString &typed, const QString &select,
                       std::optional<qint64> after, int limit)
{
    // The final word is the LIKE of contains(); on PostgreSQL with its
    // index conditions, which the planner weighs against walking the ids.
    // SQLite walks the index's titles in id order from `after` on and checks
    // each by holds(), so that a batch reads only the candidates it needs;
    // an IN over the index would gather every candidate of the list for
    // each batch.
    SqlWhere w = dialect.isPostgres() ? contains(dialect, {col}, typed) : holds(dialect, QStringLiteral("zsk.") + col, typed);
    const Walk walk = dialect.isPostgres() ? Walk() : walkOf({{fragmentOf({col}, typed)}});
    const QString from = walk.isEmpty() ? QStringLiteral("zsk") : walk.from();
    const QString key = walk.isEmpty() ? QStringLiteral("zsk.zskid") : Walk::key();
    if (!walk.isEmpty())
        w.values.prepend(walk.match);
    w.text = QLatin1Char('(') + w.text + QLatin1Char(')');
    if (after) {
        w.text += QStringLiteral(" AND %1 > ?").arg(key);
        w.values << *after;
    }
    w.text = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(select, from, w.text, key);
    if (limit > 0)
        w.text += QStringLiteral(" LIMIT %1").arg(limit);
    return w;
}

} // namespace korvel::titleindex

namespace korvel::titleindex {

bool readAfter(Connection &conn, const QString &col, const QString &typed, const QString &select,
               std::optional<qint64> after, int limit, const std::function<void(const QVariantList &row)> &take)
{
    const Dialect &d = conn.dialect();
    QSqlQuery q;
    std::vector<QVariantList> rows;
    const auto run = [&](const SqlWhere &s, Plan plan) {
        rows.clear();
        if (!execFirstRows(conn, s.text, s.values, &q, plan))
            return false;
        const int columnsOf = q.record().count();
        while (q.next()) {
            QVariantList row;
            row.reserve(columnsOf);
            for (int c = 0; c < columnsOf; ++c)
                row << q.value(c);
            rows.push_back(std::move(row));
        }
        q = QSqlQuery();
        return true;
    };
    if (d.isPostgres()) {
        // The next ids walked, each title checked as it stands.
        SqlWhere walk = holds(d, QStringLiteral("zsk.") + col, typed);
        QVariantList values;
        if (after)
            values << *after;
        // Only the columns the batch reads and checks are taken from each row.
        const QString checked = QStringLiteral("zsk.") + col;
        bool selected = false;
        for (const QString &part : select.split(QLatin1Char(',')))
            selected = selected || part.trimmed() == checked;
        const QString taken = selected ? select : select + QStringLiteral(", ") + checked;
        const auto walked = [&](int ids) {
            return SqlWhere{QStringLiteral("SELECT %1 FROM (SELECT %2 FROM zsk%3 ORDER BY zsk.zskid LIMIT %4) AS zsk "
                                           "WHERE %5 ORDER BY zsk.zskid LIMIT %6")
                                .arg(select, taken, after ? QStringLiteral(" WHERE zsk.zskid > ?") : QString())
                                .arg(ids)
                                .arg(walk.text)
                                .arg(limit),
                            values + walk.values};
        };
        if (!run(walked(kWalkedIds), Plan::FirstRows))
            return false;
        // Where the walk held half a batch, four times as far holds the
        // batch (the walk stops at its last title); a rarer text costs less
        // through the index than the check of every title walked.
        if (rows.size() < size_t(limit) && rows.size() * 2 >= size_t(limit) && !run(walked(kWalkedIds * 4), Plan::FirstRows))
            return false;
        if (rows.size() < size_t(limit)) {
            const SqlWhere s = containsAfter(d, col, typed, select, after, limit);
            if (!run(s, Plan::ThroughIndex))
                return false;
        }
    } else if (!run(containsAfter(d, col, typed, select, after, limit), Plan::FirstRows)) {
        return false;
    }
    for (const QVariantList &row : rows)
        take(row);
    return true;
}

} // namespace korvel::titleindex
