#include "admin/datainit.h"
#include "common/excel/excelexport.h"
#include "common/excel/sqlrowsource.h"
#include "common/ownername.h"
#include "common/querybuilder.h"
#include "common/titledetails.h"
#include "common/report/reportdata.h"
#include "common/sqlitetext.h"
#include "common/titleindex.h"
#include "common/ui/lazyrowsmodel.h"
#include "common/ui/report/reportprinter.h"
#include "search/titlesearch.h"
#include "search/ui/titlelist.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <algorithm>
#include <set>

using namespace korvel;
using namespace korvel::search;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }

// The ids the list statement of a condition gives, in the order, read
// whole on conn (whose session settings apply); false with *error when the
// statement fails.
bool loadIds(Connection &conn, const SqlWhere &where, const QString &orderby, std::vector<qint64> *ids,
             QString *error)
{
    QSqlQuery q;
    if (!conn.execStreamed(TitleSearch::idStatement(conn.dialect(), where, orderby), where.values, &q)) {
        *error = conn.errorText();
        return false;
    }
    ids->clear();
    while (q.next())
        ids->push_back(q.value(0).toLongLong());
    return true;
}

// A table of typed fragments and the titles (by id, from `first` on) whose
// name or author holds them, checked with and without the index.
struct FoldCase {
    const char16_t *typed;
    std::vector<qint64> titles;
};
void expectTitlesContaining(Connection &c, const std::vector<FoldCase> &cases, qint64 first)
{
    for (const FoldCase &k : cases)
        for (bool useIndex : {true, false}) {
            const QString typed = QString::fromUtf16(k.typed);
            const SqlWhere w = titleindex::contains(c.dialect(), {QStringLiteral("bookname"), QStringLiteral("author")},
                                                    typed, useIndex);
            std::vector<qint64> got;
            QString error;
            ASSERT_TRUE(loadIds(c, w, QStringLiteral("zskid"), &got, &error)) << error.toStdString();
            std::erase_if(got, [first](qint64 id) { return id < first; });
            EXPECT_EQ(got, k.titles) << typed.toStdString() << (useIndex ? " indexed" : " plain");
        }
}

} // namespace

// Titles: 1 O'Neil with three copies (on loan, on the shelf, lost — the lost
// one still with a loan row); 2 and 3 the same title, author, call number
// and publisher with two and one live copies; 4 published in 上海 by 中华书局;
// 5 without copies; 6 and 7 in one class with book numbers 10 and 9.
class SearchTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        struct Title {
            int id;
            const char16_t *name, *author, *cls;
            int zch;
            const char16_t *mark, *publisher, *place;
            const char *isbn, *date;
        };
        const Title titles[] = {
            {1, u"O'Neil传", u"O'Neil", u"K837", 12, u":1", u"机械工业出版社", u"北京", "7-111-07182-4", "2020-05-06"},
            {2, u"红楼梦", u"曹雪芹", u"I242", 1, nullptr, u"人民文学出版社", u"北京", "7-020-00001-2", "2021-01-02"},
            {3, u"红楼梦", u"曹雪芹", u"I242", 1, nullptr, u"人民文学出版社", u"北京", "7-020-00002-0", "2021-01-03"},
            {4, u"史记", u"司马迁", u"K204", 2, nullptr, u"中华书局", u"上海", "7-101-00001-8", "2019-07-08"},
            {5, u"abc Data_100% 手册", u"Smith", u"TP3", 5, nullptr, u"Wiley", nullptr, nullptr, nullptr},
            {6, u"甲", u"甲", u"I246", 10, nullptr, u"甲", u"甲", nullptr, nullptr},
            {7, u"乙", u"乙", u"I246", 9, nullptr, u"乙", u"乙", nullptr, nullptr},
        };
        for (const Title &t : titles)
            exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, classcode, zch, fzqfh, publisher, pubplace, "
                                "isbn, catatime, edition) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {t.id, QString::fromUtf16(t.name), QString::fromUtf16(t.author), QString::fromUtf16(t.cls), t.zch,
                  t.mark ? QVariant(QString::fromUtf16(t.mark)) : nullText(), QString::fromUtf16(t.publisher),
                  t.place ? QVariant(QString::fromUtf16(t.place)) : nullText(),
                  t.isbn ? QVariant(QString::fromLatin1(t.isbn)) : nullText(),
                  t.date ? QVariant(QString::fromLatin1(t.date)) : nullText(), nullText()});
        struct Copy { const char *barcode; int zskid; const char16_t *status; int borrow; };
        const Copy copies[] = {{"A1", 1, u"借出", 1}, {"A2", 1, u"库本", 0}, {"A3", 1, u"丢失", 1},
                               {"B1", 2, u"库本", 1}, {"B2", 2, u"库本", 1}, {"B3", 2, u"注销", 1},
                               {"C1", 3, u"库本", 1}, {"D1", 4, u"库本", 1}};
        for (const Copy &k : copies)
            exec(QStringLiteral("INSERT INTO sck (barcode, zskid, price, bookstatus, borrowstatus, bookplace) "
                                "VALUES (?, ?, '25.50', ?, ?, '基藏书库')"),
                 {QString::fromLatin1(k.barcode), k.zskid, QString::fromUtf16(k.status), k.borrow});
        exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                            "('R1', 'A1', '2024-02-01', '2024-03-01'), ('R2', 'A3', '2024-02-01', '2024-03-05')"));
        exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-111', '北京', '机械工业出版社')"));
    }

    // The ids a condition lists, in the list's order.
    std::vector<qint64> ids(const SqlWhere &where, const QString &order = QString())
    {
        Connection c = connect();
        std::vector<qint64> out;
        QString error;
        EXPECT_TRUE(loadIds(c, where, order, &out, &error)) << error.toStdString();
        return out;
    }

    std::set<qint64> found(const QString &key, const QString &value)
    {
        Connection c = connect();
        const SqlWhere w = key == QLatin1String("barcode") ? FieldSearch::barcodeCondition(c, value)
                                                            : FieldSearch::condition(c.dialect(), key, value);
        const std::vector<qint64> v = ids(w);
        return {v.begin(), v.end()};
    }
};

// The searches whose letter case the server's locale could change: run in
// a PostgreSQL database whose ctype is "C" as well.
class SearchFoldTest : public SearchTest {};

TEST_P(SearchTest, FieldSearchesFindTheirTitles)
{
    struct Case { const char *key; const char16_t *value; std::set<qint64> titles; };
    const Case cases[] = {
        {"bookname", u"O'Neil", {1}},         {"bookname", u"o'neIL", {1}},       {"bookname", u"红_梦", {2, 3}},
        {"bookname", u"data!100", {}},         {"bookname", u"Data_100%", {5}},    {"bookname", u"楼%", {2, 3}},
        {"author", u"曹雪芹", {2, 3}},          {"ISBN", u"7-111-07182-4", {1}},    {"ISBN", u"7-020", {2, 3}},
        {"classcode", u"I24", {2, 3, 6, 7}},   {"publisher", u"上海", {4}},         {"publisher", u"出版社", {1, 2, 3}},
        {"barcode", u" A2 ", {1}},             {"barcode", u"A3", {}},             {"barcode", u"B3", {}},
        {"barcode", u"nosuch", {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(found(QLatin1String(k.key), QString::fromUtf16(k.value)), k.titles)
            << k.key << " " << QString::fromUtf16(k.value).toStdString();
    // Keys are exact: another spelling searches nothing.
    EXPECT_TRUE(FieldSearch::condition(Dialect(backend()), QStringLiteral("isbn"), QStringLiteral("7")).isEmpty());
    EXPECT_EQ(FieldSearch::caption(QStringLiteral("barcode")), QStringLiteral("根据条码号查找"));
    EXPECT_EQ(FieldSearch::prompt(QStringLiteral("Bookname")), QStringLiteral("检索条件:"));
}

// The fragment index only pre-selects: every pattern finds what a plain
// scan of the same condition finds, short runs, wildcards (runs that every
// candidate holds in the other order too), whole ISBNs, quotes, mixed
// Chinese and Latin and letters outside ASCII included; and the list as
// SearchDesk reads it, unsorted and in orders up and down (titles missing
// a title or a date included), gives the same titles in the same order
// whichever plan its reader takes (the index first for a short list, else
// the walk of an order or of the index, the rest after the first batch).
TEST_P(SearchFoldTest, FragmentIndexNeverChangesWhatIsFound)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, classcode, publisher, pubplace, isbn) VALUES "
                        "(20, '红楼梦魇', 'ABCDE', 'I207.411', '红楼出版社', '楼梦', '7-5000-1'), "
                        "(21, 'x%y_z 红 楼', 'abcde', 'I2%', '%楼梦_', 'Abc', '978-7-5000-12'), "
                        "(22, '梦红楼红楼梦', 'aBcDe', 'I207', NULL, '上海', NULL), "
                        "(23, 'ＳＱＬ入门', 'Émile \"Zola\"', 'TP311.13', 'Ｏ''Reilly', 'école', 'ISBN X!1'), "
                        "(24, '卷第', NULL, NULL, NULL, NULL, '978-7-5000-1234-x'), "
                        "(25, NULL, '无题名', NULL, NULL, NULL, NULL), (26, NULL, '无题名', NULL, NULL, NULL, NULL), "
                        "(27, NULL, '无题名', NULL, NULL, NULL, NULL), (28, '甲', NULL, NULL, '1上海书店', NULL, NULL), "
                        "(29, '乙', NULL, NULL, '1上海书店', NULL, NULL), "
                        "(30, '第一卷 第三卷 \U00020000x\U00020001', '王小伟', NULL, '书店上海', NULL, NULL)"));
    const QStringList patterns = {
        QStringLiteral("红"),     QStringLiteral("红楼"),   QStringLiteral("红楼梦"), QStringLiteral("楼梦魇"),
        QStringLiteral("红楼梦魇"), QStringLiteral("%"),      QStringLiteral("_"),      QStringLiteral("红_梦"),
        QStringLiteral("红%梦"),   QStringLiteral("楼梦_"),  QStringLiteral("_楼梦"),  QStringLiteral("%楼梦%"),
        QStringLiteral("abc"),    QStringLiteral("BCD"),    QStringLiteral("a_cde"),  QStringLiteral("abcd%"),
        QStringLiteral("I207"),   QStringLiteral("7-50"),   QStringLiteral("x%y"),    QStringLiteral("y_z"),
        QStringLiteral("红 楼"),   QStringLiteral("I2%"),    QStringLiteral("a"),      QStringLiteral("B"),
        QStringLiteral("ｓ"),     QStringLiteral("Ｌ入"),   QStringLiteral("ｓｑｌ"),  QStringLiteral("é"),
        QStringLiteral("ÉM"),     QStringLiteral("\""),    QStringLiteral("!"),      QStringLiteral("x!"),
        QStringLiteral("'"),      QStringLiteral("ｏ'r"),   QStringLiteral("1"),      QStringLiteral("3%1"),
        QStringLiteral("梦_"),    QStringLiteral("魇%红"),  QStringLiteral("梦%红楼"), QStringLiteral("楼_%红"),
        QStringLiteral("\"Zo"),  QStringLiteral("978-7-5000-12"), QStringLiteral("7-5000-1"),
        QStringLiteral("978-7-5000-1234-X"), QStringLiteral("978-7-5000-1234-"), QStringLiteral("卷%第"),
        QStringLiteral("无题"),   QStringLiteral("无题名"), QStringLiteral("上海"),
        // Fragments one after another, through the pairs of their characters.
        QStringLiteral("第%卷"),  QStringLiteral("卷_第"),  QStringLiteral("卷%第%卷"), QStringLiteral("梦%梦"),
        QStringLiteral("楼%红"),  QStringLiteral("甲%乙"),  QStringLiteral("书%上海"), QStringLiteral("上海%书"),
        QStringLiteral("王%伟"),  QStringLiteral("伟%王"),  QStringLiteral("无%名"),  QStringLiteral("名%无"),
        QStringLiteral("魇%第"),  QStringLiteral("Ｑ%入"),  QStringLiteral("ｓ%入"),  QStringLiteral("红%梦%魇"),
        QString::fromUtf16(u"\U00020000%\U00020001"), QString::fromUtf16(u"\U00020001%\U00020000"),
        QString::fromUtf16(u"卷%\U00020000")};
    // A date for some titles only, and titles sharing one.
    exec(QStringLiteral("UPDATE zsk SET catatime = '2021-01-03' WHERE zskid IN (20, 22, 25)"));
    Connection c = connect();
    const Dialect &d = c.dialect();
    for (const QString &key : {QStringLiteral("bookname"), QStringLiteral("author"), QStringLiteral("classcode"),
                               QStringLiteral("publisher"), QStringLiteral("ISBN")})
        for (const QString &p : patterns) {
            const TitleCondition indexed = FieldSearch::search(d, key, p);
            // The same condition without the index, and on PostgreSQL with
            // the planner kept off the indexes.
            const SqlWhere plain = titleindex::contains(
                d, key == QLatin1String("publisher") ? QStringList{"publisher", "pubplace"} : QStringList{key.toLower()},
                p, false);
            for (const QString &order : {QString(), QStringLiteral("bookname"), QStringLiteral(" bookname  Desc"),
                                         QStringLiteral("catatime Desc,author"), QStringLiteral("classcode"),
                                         QStringLiteral("publisher"), QStringLiteral("publisher Desc"),
                                         QStringLiteral("author")}) {
                const std::string what = key.toStdString() + " " + p.toStdString() + " " + order.toStdString();
                ASSERT_TRUE(c.begin());
                if (d.isPostgres())
                    ASSERT_TRUE(c.exec(QStringLiteral("SET LOCAL enable_bitmapscan = off")));
                std::vector<qint64> scanned;
                QString error;
                ASSERT_TRUE(loadIds(c, plain, order.isEmpty() ? QStringLiteral("zskid") : order, &scanned, &error))
                    << error.toStdString();
                c.rollback();
                std::vector<qint64> viaIndex;
                ASSERT_TRUE(loadIds(c, indexed.where, order.isEmpty() ? QStringLiteral("zskid") : order, &viaIndex, &error))
                    << error.toStdString();
                EXPECT_EQ(viaIndex, scanned) << what;
                // The list as SearchDesk reads it, a few ids at a time: a
                // reader that holds a short list whole, one that never holds
                // it (it walks the ids or the order), one that walks a
                // single title before it passes the values of the order's
                // column (all of them, or two) or gathers the batch through
                // the index, and one without the walk of SQLite's index.
                TitleCondition unwalked = indexed;
                unwalked.walk = {};
                const struct { int fewRows, walkedRows, walkedValues; const TitleCondition &condition; const char *name; } readers[] = {
                    {TitleIdReader::kIndexFirstRows, TitleIdReader::kWalkedRows, TitleIdReader::kWalkedValues, indexed, "held"},
                    {0, TitleIdReader::kWalkedRows, TitleIdReader::kWalkedValues, indexed, "never held"},
                    {0, 1, TitleIdReader::kWalkedValues, indexed, "after a short walk of the order, its values"},
                    {0, 1, 2, indexed, "after a short walk of the order, two of its values"},
                    {0, TitleIdReader::kWalkedRows, TitleIdReader::kWalkedValues, unwalked, "not through the walk"}};
                for (const auto &r : readers) {
                    TitleIdReader reader(r.fewRows, r.walkedRows, r.walkedValues);
                    std::vector<qint64> batched;
                    ASSERT_TRUE(reader.open(connect(), r.condition, order, &error)) << error.toStdString();
                    for (int i = 0; i < 100 && !reader.atEnd(); ++i)
                        ASSERT_TRUE(reader.read(2, &batched, &error)) << error.toStdString();
                    EXPECT_TRUE(reader.atEnd());
                    EXPECT_EQ(batched, scanned) << what << " in batches, " << r.name;
                }
            }
        }
    EXPECT_TRUE(titleindex::usableFor(QStringLiteral("a%bcd")));
    EXPECT_FALSE(titleindex::usableFor(QStringLiteral("ab_cd")));
    EXPECT_FALSE(titleindex::usableFor(QString::fromUtf16(u"\U00020000\U00020001")));
}

// Letter case is folded over the whole of Unicode on both databases, for
// fragments of every length, with and without the index.
TEST_P(SearchFoldTest, ContainsFoldsLettersBeyondAscii)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author) VALUES (30, 'ＳＱＬ入门', 'ÉCOLE法语'), "
                         "(31, 'sql', 'ecole')"));
    const std::vector<FoldCase> cases = {
        {u"ｓ", {30}},   {u"ｓｑ", {30}},  {u"ｓｑｌ", {30}}, {u"ｑｌ入门", {30}}, {u"Ｑ%门", {30}},
        {u"é", {30}},    {u"éc", {30}},    {u"école", {30}},  {u"LE法", {30}},    {u"SQ", {31}},
        {u"q", {31}},
    };
    Connection c = connect();
    expectTitlesContaining(c, cases, 0);
}

// Greek sigma in its three forms folds alike, the Turkish dotted and
// dotless i stay apart from "i" and "I": the same answer on both databases
// (a ctype "C" one too), for fragments of one, two and more characters, with
// and without the index.
TEST_P(SearchFoldTest, GreekAndTurkishLettersFoldAlikeOnBothDatabases)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author) VALUES (40, 'Ο ΚΟΣΜΟΣ', 'σοφία'), "
                        "(41, 'İSTANBUL', 'Iris'), (42, 'ılık su', 'kış'), (43, 'istanbul', NULL), "
                        "(44, 'ο κοσμος', NULL)"));
    const std::vector<FoldCase> cases = {
        {u"ς", {40, 44}},      {u"σ", {40, 44}},     {u"Σ", {40, 44}},     {u"ος", {40, 44}},
        {u"ΟΣ", {40, 44}},     {u"σο", {40}},        {u"κοσμος", {40, 44}}, {u"ΚΟΣΜΟΣ", {40, 44}},
        {u"κοσμοσ", {40, 44}}, {u"ο κόσμος", {}},    {u"İ", {41}},         {u"İs", {41}},
        {u"İstanbul", {41}},   {u"İSTANBUL", {41}},  {u"ı", {42}},         {u"ılı", {42}},
        {u"ILIK", {}},         {u"i", {41, 43}},     {u"I", {41, 43}},     {u"is", {41, 43}},
        {u"istanbul", {43}},   {u"kiş", {}},         {u"KIŞ", {}},         {u"kış", {42}},
    };
    Connection c = connect();
    expectTitlesContaining(c, cases, 40);
}

// Unicode's simple case folding, the C and S lines of CaseFolding.txt
// (Debian's unicode-data): the code point each one folds to.
QHash<uint, uint> unicodeCaseFolding(QString *error)
{
    QFile file(QStringLiteral("/usr/share/unicode/CaseFolding.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return {};
    }
    QHash<uint, uint> out;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        line.truncate(line.indexOf('#') < 0 ? line.size() : line.indexOf('#'));
        const QList<QByteArray> f = line.split(';');
        if (f.size() >= 3 && (f[1].trimmed() == "C" || f[1].trimmed() == "S"))
            out.insert(f[0].trimmed().toUInt(nullptr, 16), f[2].trimmed().toUInt(nullptr, 16));
    }
    return out;
}

// Every character folds as Unicode's simple case folding has it, alone and
// among all the others in one text: on SQLite to the very character that
// CaseFolding.txt names (the program's folding), on PostgreSQL to one
// character that stands for the same letters, two characters alike exactly
// when they fold alike there (lower() under ICU makes a Cherokee letter
// small where the folding makes it capital).
TEST_P(SearchFoldTest, EveryCharacterFoldsAsUnicodesCaseFolding)
{
    QString error;
    const QHash<uint, uint> folding = unicodeCaseFolding(&error);
    ASSERT_GT(folding.size(), 1400) << error.toStdString();
    // Every code point a text can hold but U+FDD0, which stands for "İ"
    // inside PostgreSQL's folding (and parts the folded characters here),
    // and U+FFFE and U+FFFF, which SQLite hands over as U+FFFD.
    const QString range = QStringLiteral("FROM generate_series(1, 1114111) c WHERE (c < 55296 OR c > 57343) "
                                         "AND c NOT IN (64976, 65534, 65535)");
    QList<char32_t> all;
    for (char32_t ch = 1; ch < 0x110000; ++ch)
        if ((ch < 0xD800 || ch > 0xDFFF) && ch != 0xFDD0 && ch != 0xFFFE && ch != 0xFFFF)
            all << ch;
    const QString text = QString::fromUcs4(all.constData(), all.size());
    Connection c = connect();
    const bool pg = c.dialect().isPostgres();
    const QVariant whole = c.scalar(QStringLiteral("SELECT korvel_fold(?)"), {text});
    ASSERT_TRUE(whole.isValid()) << c.errorText().toStdString();
    QList<uint> alone;
    if (pg) {
        const QVariant each = c.scalar(QStringLiteral("SELECT string_agg(korvel_fold(chr(c)), chr(64976) ORDER BY c) ") + range);
        ASSERT_TRUE(each.isValid()) << c.errorText().toStdString();
        for (const QString &f : each.toString().split(QChar(0xFDD0))) {
            ASSERT_EQ(f.toUcs4().size(), 1) << f.toStdString();
            alone << f.toUcs4().first();
        }
    } else {
        for (const char32_t ch : std::as_const(all))
            alone << sqlitetext::fold(QStringView(QChar::fromUcs4(ch)).toString()).toUcs4().value(0);
    }
    const struct { const char *how; QList<uint> folded; } runs[] = {{"in one text", whole.toString().toUcs4()},
                                                                   {"alone", alone}};
    for (const auto &r : runs) {
        ASSERT_EQ(r.folded.size(), all.size()) << r.how;
        QHash<uint, uint> toDatabase, toUnicode;
        QStringList wrong;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const uint unicode = folding.value(all[i], all[i]);
            const uint database = r.folded[i];
            const bool right = pg ? toDatabase.value(unicode, database) == database
                                        && toUnicode.value(database, unicode) == unicode
                                  : database == unicode;
            if (!right)
                wrong << QString::number(uint(all[i]), 16);
            toDatabase.insert(unicode, database);
            toUnicode.insert(database, unicode);
        }
        EXPECT_TRUE(wrong.isEmpty()) << r.how << ": " << wrong.size() << " fold otherwise, "
                                     << wrong.mid(0, 20).join(QLatin1Char(' ')).toStdString();
    }
}

// Fragments of every length, letters that fold among them, are answered
// through an index, never a scan of the catalogue. In a PostgreSQL database
// whose ctype is "C", pg_trgm takes only ASCII letters and digits for the
// letters of a word: a fragment of three or more other characters there
// is found right but reads the catalogue (docs/decisions/search.md).
TEST_P(SearchFoldTest, FragmentsOfEveryLengthUseAnIndex)
{
    Connection c = connect();
    const bool pg = c.dialect().isPostgres();
    if (pg) {
        // Enough titles that reading a whole index costs more than asking
        // the right one, as in any library; VACUUM moves the new rows out
        // of the GIN indexes' pending lists, which a library's autovacuum
        // keeps short.
        // Each the volume of a series: 第 and 卷 in every title, never in
        // the order of the fragments 卷%第.
        ASSERT_TRUE(c.exec(QString::fromUtf16(u"INSERT INTO zsk (zskid, bookname) SELECT g, 'Title ' || g || ' 第一卷' "
                                              u"FROM generate_series(100, 5000) g")));
        ASSERT_TRUE(c.exec(QStringLiteral("VACUUM ANALYZE zsk"))) << c.errorText().toStdString();
    }
    const QString trigrams = pg ? QStringLiteral("ix_zsk_trgm_bookname") : QStringLiteral("zsk_fts VIRTUAL TABLE");
    const QString pieces = pg ? QStringLiteral("ix_zsk_pieces_bookname") : QStringLiteral("zsk_pieces VIRTUAL TABLE");
    const QString pairs = pg ? QStringLiteral("ix_zsk_pairs_bookname") : pieces;
    const struct { const char16_t *typed; QString index; bool beyondAsciiTrigrams = false; } cases[] = {
        {u"红楼梦", trigrams, true}, {u"ΚΟΣΜΟΣ", pg ? trigrams : pieces, true}, {u"Data", trigrams},
        {u"红楼", pieces},           {u"ΚΟ", pieces},                          {u"红", pieces},
        {u"ς", pieces},              {u"红_a", pieces},                        {u"卷%第", pairs},
        {u"卷_第", pairs},
    };
    for (const auto &k : cases) {
        if (k.beyondAsciiTrigrams && ctypeC())
            continue;
        const SqlWhere w = FieldSearch::condition(c.dialect(), QStringLiteral("bookname"), QString::fromUtf16(k.typed));
        // PostgreSQL cannot prepare an EXPLAIN: the values go in as literals.
        QString sql = TitleSearch::idStatement(c.dialect(), w, QString());
        for (const QVariant &v : w.values)
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
        ASSERT_TRUE(c.begin());
        if (pg)
            ASSERT_TRUE(c.exec(QStringLiteral("SET LOCAL enable_seqscan = off")));
        QSqlQuery q;
        ASSERT_TRUE(c.exec((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql, {}, &q))
            << c.errorText().toStdString();
        QString plan;
        while (q.next())
            plan += q.value(pg ? 0 : 3).toString() + QLatin1Char('\n');
        c.rollback();
        EXPECT_TRUE(plan.contains(k.index)) << QString::fromUtf16(k.typed).toStdString() << "\n" << plan.toStdString();
    }
}

namespace {

// The fields of the combined search, as JsMain::LoadQuery gives them.
QueryBuilder combinedSearch(const Dialect &dialect)
{
    QueryBuilder b(dialect);
    b.setFields(QueryBuilder::parseFields(QStringLiteral("bookname,author,isbn,classcode,publisher,catatime"),
                                          QStringLiteral("书名,著者,ISBN,分类号,出版社,入库日期"),
                                          QStringLiteral("字符,字符,字符,字符,字符,日期")));
    return b;
}

// One condition of the dialog: field, operator word, value; a group ends
// where `close` holds.
struct Typed {
    int field;
    const char16_t *word;
    const char16_t *value;
    bool close = false;
};

void addAll(QueryBuilder *b, const std::vector<Typed> &conditions)
{
    for (const Typed &t : conditions) {
        EXPECT_TRUE(b->addCondition(t.field, QString::fromUtf16(t.word), QString::fromUtf16(t.value)))
            << QString::fromUtf16(t.value).toStdString();
        if (t.close)
            b->closeGroup();
    }
}

// The statements a run sends, recorded by the connections' observer.
QList<std::pair<QString, QVariantList>> g_sent;
void recordSent(const QString &sql, const QVariantList &values) { g_sent.append({sql, values}); }

// The plans of the statements over zsk a list sent, each as EXPLAIN gives it
// (the other statements, transaction commands and settings, run as sent).
// PostgreSQL: with the scans given priced out too (a table of a few rows
// makes them the cheapest plan).
QList<std::pair<QString, QString>> plansOf(Connection &c, const QList<std::pair<QString, QVariantList>> &sent,
                                           const QString &priced)
{
    const bool pg = c.dialect().isPostgres();
    QList<std::pair<QString, QString>> plans;
    EXPECT_TRUE(c.begin());
    if (pg)
        for (const QString &setting : priced.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(c.exec(QStringLiteral("SET LOCAL %1 = off").arg(setting)));
    for (const auto &[text, values] : sent) {
        if (text == QLatin1String("BEGIN") || text == QLatin1String("COMMIT") || text == QLatin1String("ROLLBACK"))
            continue;
        QString sql = text;
        // The values as literals: PostgreSQL cannot prepare an EXPLAIN.
        for (const QVariant &v : values)
            sql.replace(sql.indexOf(QLatin1Char('?')), 1,
                        QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
        QSqlQuery q;
        if (!sql.contains(QLatin1String("zsk"))) {
            EXPECT_TRUE(c.exec(sql, {}, &q)) << c.errorText().toStdString();
            continue;
        }
        EXPECT_TRUE(c.exec((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql, {}, &q))
            << c.errorText().toStdString() << "\n" << sql.toStdString();
        QString plan;
        // Each line's start: the step and what it reads.
        while (q.next())
            plan += q.value(pg ? 0 : 3).toString().left(120) + QLatin1Char('\n');
        plans.append({text, plan});
    }
    c.rollback();
    return plans;
}

// The statements a list of condition in orderby sends up to its first
// screen (read by a reader that holds no list whole when few is false).
QList<std::pair<QString, QVariantList>> firstScreen(Connection &&conn, const TitleCondition &condition,
                                                    const QString &orderby, bool few = true)
{
    g_sent.clear();
    setStatementObserver(&recordSent);
    TitleIdReader reader(few ? TitleIdReader::kIndexFirstRows : 0);
    std::vector<qint64> ids;
    QString error;
    EXPECT_TRUE(reader.open(std::move(conn), condition, orderby, &error)) << error.toStdString();
    EXPECT_TRUE(reader.read(TitleList::kFirstIds, &ids, &error)) << error.toStdString();
    reader.close();
    setStatementObserver(nullptr);
    return g_sent;
}

} // namespace

// The combined search finds what a plain scan of the dialog's own
// condition finds, in every order, whichever plan its reader takes: 包含
// of every field, fragments of one, two and more characters and wildcards,
// joined by AND and OR, with the other operators and a date beside them.
TEST_P(SearchTest, CombinedSearchFindsWhatThePlainConditionFinds)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, classcode, zch, publisher, pubplace, isbn, catatime) VALUES "
                        "(30, '红楼梦研究', '曹雪芹学会', 'I207.411', 3, '中华书局', '北京', '978-7-101-00001-2', '2019-03-04'), "
                        "(31, '红楼梦', NULL, 'I242', 2, '人民文学出版社', '北京', NULL, NULL), "
                        "(32, NULL, '曹', NULL, NULL, NULL, NULL, '978-7-020-00001-2', '2022-02-02')"));
    const std::vector<std::vector<Typed>> searches = {
        {{0, u"包含", u"红"}},
        {{0, u"包含", u"红"}, {1, u"包含", u"曹"}},
        {{0, u"包含", u"红楼梦", true}, {1, u"包含", u"司马"}},
        {{0, u"包含", u"红_"}, {4, u"包含", u"人民文学"}},
        {{3, u"包含", u"I24", true}, {2, u"包含", u"7-111"}},
        {{0, u"包含", u"o'neil"}, {2, u"等于", u"7-111-07182-4"}},
        {{4, u"包含", u"书局"}, {5, u"大于", u"2019-01-01"}},
        {{0, u"包含", u"梦", true}, {5, u"等于", u"2020-05-__"}},
        {{1, u"包含", u"%"}},
        {{0, u"包含", u"楼%梦"}, {1, u"包含", u"雪芹", true}, {4, u"包含", u"机械"}},
        {{0, u"包含", u"梦%红"}},
        {{0, u"包含", u"红%研"}, {4, u"包含", u"中%局", true}, {1, u"包含", u"曹%会"}},
        {{2, u"包含", u"978-7-101-00001-2"}},
        {{0, u"包含", u"史", true}, {1, u"包含", u"O'N", true}, {3, u"包含", u"I2"}},
    };
    Connection c = connect();
    for (const auto &conditions : searches) {
        QueryBuilder dialog = combinedSearch(c.dialect());
        addAll(&dialog, conditions);
        const TitleCondition combined = FieldSearch::combined(dialog);
        const std::string what = dialog.where().text.toStdString();
        for (const QString &order : {QString(), QStringLiteral("bookname Desc"), QStringLiteral("catatime Asc,author Desc"),
                                     QStringLiteral("classcode"), QStringLiteral("isbn"), QStringLiteral("author Desc")}) {
            // The dialog's condition as it stands, the planner kept off the indexes.
            ASSERT_TRUE(c.begin());
            if (c.dialect().isPostgres())
                ASSERT_TRUE(c.exec(QStringLiteral("SET LOCAL enable_bitmapscan = off")));
            std::vector<qint64> scanned;
            QString error;
            ASSERT_TRUE(loadIds(c, dialog.where(), order.isEmpty() ? QStringLiteral("zskid") : order, &scanned, &error))
                << error.toStdString();
            c.rollback();
            for (const int few : {TitleIdReader::kIndexFirstRows, 0, -1}) {
                // -1: never held, and gathered after a walk of one title.
                TitleIdReader reader(qMax(few, 0), few < 0 ? 1 : TitleIdReader::kWalkedRows);
                std::vector<qint64> batched;
                ASSERT_TRUE(reader.open(connect(), combined, order, &error)) << error.toStdString() << "\n" << what;
                for (int i = 0; i < 100 && !reader.atEnd(); ++i)
                    ASSERT_TRUE(reader.read(2, &batched, &error)) << error.toStdString();
                EXPECT_EQ(batched, scanned) << what << " " << order.toStdString() << " " << few;
            }
        }
    }
}

// Every 包含 of the query-condition dialog (each of its text fields,
// fragments of one, two and three characters, alone and joined by AND and
// OR) reads its first screen through the fragment index, never a scan of
// the catalogue; and every order the lists offer (each field first, up and
// down, as both dialogs spell it) through the index of that order, never a
// sort of the catalogue: the plans of the statements the list sends.
TEST_P(SearchTest, CombinedSearchesAndEveryOrderReadAnIndex)
{
    Connection c = connect();
    const bool pg = c.dialect().isPostgres();
    const char16_t *fragments[] = {u"红", u"红楼", u"红楼梦"};
    std::vector<std::vector<Typed>> searches;
    for (int field = 0; field < 5; ++field)
        for (const char16_t *f : fragments) {
            searches.push_back({{field, u"包含", f}});
            searches.push_back({{field, u"包含", f}, {(field + 1) % 5, u"包含", fragments[0]}});
            searches.push_back({{field, u"包含", f, true}, {(field + 2) % 5, u"包含", fragments[2]}});
        }
    for (const auto &conditions : searches) {
        QueryBuilder dialog = combinedSearch(c.dialect());
        addAll(&dialog, conditions);
        const auto sent = firstScreen(connect(), FieldSearch::combined(dialog), QString());
        // PostgreSQL's walk of the ids is an index too; priced out here to
        // show the index that names the titles. The first batch's walk of
        // a bounded number of titles in the list's order comes first.
        bool throughIndex = false;
        for (const auto &[sql, plan] : plansOf(c, sent, QStringLiteral("enable_seqscan enable_indexscan enable_indexonlyscan"))) {
            static const QRegularExpression walk(QStringLiteral(" LIMIT [0-9]+\\) AS zsk "));
            if (sql.contains(walk))
                continue;
            throughIndex = true;
            const auto where = dialog.where().text.toStdString() + ":\n" + plan.toStdString();
            if (pg) {
                EXPECT_TRUE(plan.contains(QLatin1String("ix_zsk_pieces_")) || plan.contains(QLatin1String("ix_zsk_trgm_")))
                    << where;
                EXPECT_FALSE(plan.contains(QLatin1String("Seq Scan"))) << where;
            } else {
                EXPECT_TRUE(plan.contains(QLatin1String("zsk_pieces VIRTUAL TABLE")) || plan.contains(QLatin1String("zsk_fts VIRTUAL TABLE")))
                    << where;
                EXPECT_FALSE(plan.split(QLatin1Char('\n')).contains(QLatin1String("SCAN zsk"))) << where;
            }
        }
        EXPECT_TRUE(throughIndex) << dialog.where().text.toStdString();
    }
    // Every order: the fields of the sort-order dialog as it spells them,
    // each up and down as the query-condition dialog spells it, and orders
    // of several fields; the whole catalogue, and a list walked in its
    // order (not held whole).
    const struct { const char *order; const char *index; } orders[] = {
        {"bookname", "ix_zsk_bookname"}, {"author", "ix_zsk_author"}, {"ISBN", "ix_zsk_isbn"},
        {"classcode", "ix_zsk_callnumber"}, {"publisher", "ix_zsk_publisher"}, {"catatime", "ix_zsk_catatime"},
        {"bookname Desc", "ix_zsk_bookname"}, {"author Desc", "ix_zsk_author"}, {"isbn Desc", "ix_zsk_isbn"},
        {"classcode Desc", "ix_zsk_callnumber"}, {"publisher Desc", "ix_zsk_publisher"},
        {"catatime Desc", "ix_zsk_catatime"}, {"bookname,author,ISBN,classcode,publisher,catatime", "ix_zsk_bookname"},
        {"catatime Desc,bookname Asc", "ix_zsk_catatime"}, {"publisher Asc,author Desc", "ix_zsk_publisher"},
    };
    const TitleCondition publisher = FieldSearch::search(c.dialect(), QStringLiteral("publisher"), QStringLiteral("中华"));
    for (const auto &o : orders)
        for (const TitleCondition &condition : {TitleCondition(), publisher}) {
            const QString order = QString::fromLatin1(o.order);
            const auto sent = firstScreen(connect(), condition, order, false);
            // The first statement in the order: the first batch's walk in it
            // (SQLite's list without condition is one statement); a list of
            // a few titles gathers them after it.
            QList<std::pair<QString, QVariantList>> first;
            for (const auto &s : sent)
                if (s.first.contains(QLatin1String(" ORDER BY ")) && (s.first.contains(QLatin1String(" LIMIT ")) || !pg))
                    first << s;
            ASSERT_FALSE(first.isEmpty()) << o.order;
            first.resize(1);
            // PostgreSQL: with the other ways priced out, to show the walk
            // (on a few rows the planner would sort them).
            const QString plan = plansOf(c, first, QStringLiteral("enable_seqscan enable_bitmapscan enable_sort")).value(0).second;
            const auto where = order.toStdString() + (condition.isEmpty() ? "" : " 中华") + ":\n" + plan.toStdString();
            EXPECT_TRUE(plan.contains(QLatin1String(o.index))) << where;
            if (pg) {
                // No sort of every row; the ties of a key sorted as they come.
                static const QRegularExpression sort(QStringLiteral("(^|->)\\s*Sort\\s+\\("));
                EXPECT_FALSE(plan.contains(sort)) << where;
            } else {
                EXPECT_FALSE(plan.contains(QLatin1String("USE TEMP B-TREE FOR ORDER BY"))) << where;
            }
            // A list sorted by the column it searches: the look at how many
            // values the order's first titles have and the walk of that
            // column's values step through the order's index, their titles
            // come through it too, those of the search's other column
            // through its fragment index.
            QList<std::pair<QString, QVariantList>> byValues;
            static const QRegularExpression valueWalk(QStringLiteral("korvel_[svr]\\b"));
            for (const auto &s : sent)
                if (s.first.contains(valueWalk))
                    byValues << s;
            const bool searchedFirst = !condition.isEmpty() && QByteArray(o.order).startsWith("publisher");
            EXPECT_EQ(byValues.size(), searchedFirst && !QByteArray(o.order).contains(',') ? 3 : 0) << o.order;
            for (const auto &[sql, valuesPlan] : plansOf(c, byValues, QStringLiteral("enable_seqscan"))) {
                const auto what = order.toStdString() + ":\n" + valuesPlan.toStdString();
                EXPECT_TRUE(valuesPlan.contains(QLatin1String("ix_zsk_publisher"))) << what;
                EXPECT_FALSE(valuesPlan.contains(QLatin1String("Seq Scan"))) << what;
                EXPECT_FALSE(valuesPlan.split(QLatin1Char('\n')).contains(QLatin1String("SCAN zsk"))) << what;
                if (sql.contains(QLatin1String("korvel_r")))
                    EXPECT_TRUE(valuesPlan.contains(QLatin1String(pg ? "ix_zsk_pieces_pubplace" : "zsk_pieces VIRTUAL TABLE")))
                        << what;
            }
        }
}

// Every spelling of an order is the same order, read by the same
// statements: the dialogs' "bookname" and "bookname Asc", a name written
// with its table or in capitals, blanks around the words.
TEST_P(SearchTest, EverySpellingOfAnOrderReachesTheSamePlan)
{
    const struct { const char *a; const char *b; } same[] = {
        {"bookname", "bookname Asc"}, {"bookname", " zsk.bookname  asc "}, {"BookName ASC", "bookname"},
        {"isbn Desc", "ISBN desc"}, {"catatime Desc,author", "catatime DESC, author Asc"},
        {"classcode", "classcode Asc"},
    };
    const TitleCondition title = FieldSearch::search(Dialect(backend()), QStringLiteral("bookname"), QStringLiteral("红"));
    for (const auto &k : same) {
        EXPECT_EQ(TitleOrder::parse(QLatin1String(k.a)).keys, TitleOrder::parse(QLatin1String(k.b)).keys) << k.a << " / " << k.b;
        for (const bool few : {true, false}) {
            QStringList a, b;
            for (const auto &s : firstScreen(connect(), title, QLatin1String(k.a), few))
                a << s.first;
            for (const auto &s : firstScreen(connect(), title, QLatin1String(k.b), few))
                b << s.first;
            EXPECT_EQ(a, b) << k.a << " / " << k.b;
        }
    }
    // "classcode" as spelt is the call number; other words stand as they are.
    EXPECT_EQ(TitleOrder::parse(QStringLiteral("classcode Desc")).keys.value(0).expression, TitleSearch::callNumberExpr(Dialect()));
    EXPECT_TRUE(TitleOrder::parse(QStringLiteral("bookname NULLS FIRST")).keys.isEmpty());
    EXPECT_FALSE(TitleOrder::parse(QStringLiteral("bookname NULLS FIRST")).raw.isEmpty());
}

// Texts a plain LIKE may search in place of the folded one on PostgreSQL:
// nothing in them folds, and nothing folds to them.
TEST(TitleIndex, CaselessTextsAreThoseNoFoldingTouches)
{
    const struct { const char16_t *text; bool caseless; } cases[] = {
        {u"论稿", true}, {u"7-5327-1234-5", true}, {u"%_!", true}, {u"", true}, {u"\U00020000", true},
        {u"a", false}, {u"A", false}, {u"ß", false} /* "ẞ" folds to it */, {u"ẞ", false}, {u"µ", false},
        {u"ς", false}, {u"论a", false}, {u"ｓ", false}, {u"ı", true} /* stays itself, as "İ" does */,
    };
    for (const auto &k : cases)
        EXPECT_EQ(titleindex::caseless(QString::fromUtf16(k.text)), k.caseless) << QString::fromUtf16(k.text).toStdString();
}

// The short fragments' index holds of each title the very pieces and pairs a
// search asks it for (sqlitetext::pieces() and pairs() of the folded text):
// what SQLite's tokenizer put into zsk_pieces and PostgreSQL's
// korvel_pieces() and korvel_pairs() give, each a set a title.
TEST_P(SearchFoldTest, PiecesIndexHoldsThePiecesASearchAsksFor)
{
    const QString titles[] = {
        QString::fromUtf16(u"ISBN 7-101-00A"), QString::fromUtf16(u"中华书局"), QString::fromUtf16(u"红"),
        QString::fromUtf16(u"Ο ΚΟΣΜΟΣ İstanbul"), QString::fromUtf16(u"\U00020000\U00020001a"),
        QString::fromUtf16(u"Cafe\u0301 ß"), QString::fromUtf16(u"a\U0001F600"), QString::fromUtf16(u"  x"),
        QString::fromUtf16(u"第一卷 第三卷 Ａ")};
    // Texts wider than any column, as a tokenizer or function may be given:
    // the pairs of the first kPairedLength characters, and the mark.
    const QString wide[] = {
        QString(sqlitetext::kPairedLength - 1, QChar(u'第')) + QString::fromUtf16(u"一"),
        QString(sqlitetext::kPairedLength - 1, QChar(u'甲')) + QString::fromUtf16(u"\U00020000乙"),
        QString(sqlitetext::kPairedLength, QLatin1Char('x')) + QString::fromUtf16(u"卷卷")};
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM zsk")));
    for (qsizetype i = 0; i < qsizetype(std::size(titles)); ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (?, ?)"), {i + 1, titles[i]}))
            << c.errorText().toStdString();
    const bool pg = c.dialect().isPostgres();
    if (!pg) {
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE VIRTUAL TABLE temp.pieces_seen USING fts5vocab(main, zsk_pieces, instance)")))
            << c.errorText().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE VIRTUAL TABLE temp.wide USING fts5(t, tokenize='korvel_pieces')")));
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE VIRTUAL TABLE temp.wide_seen USING fts5vocab(temp, wide, instance)")))
            << c.errorText().toStdString();
        for (qsizetype i = 0; i < qsizetype(std::size(wide)); ++i)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO wide (rowid, t) VALUES (?, ?)"), {i + 1, wide[i]}));
    }
    const auto check = [&](const QString &text, const QString &sql, const QVariant &id) {
        QStringList expected = sqlitetext::pieces(sqlitetext::fold(text)) + sqlitetext::pairs(sqlitetext::fold(text));
        QSqlQuery q;
        ASSERT_TRUE(c.exec(sql, {id}, &q)) << c.errorText().toStdString();
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        // PostgreSQL's array ends in an empty piece, which no search asks for.
        if (pg)
            got.removeAll(QString());
        for (QStringList *set : {&got, &expected}) {
            std::sort(set->begin(), set->end());
            set->removeDuplicates();
        }
        EXPECT_EQ(got, expected) << text.toStdString();
    };
    for (qsizetype i = 0; i < qsizetype(std::size(titles)); ++i)
        check(titles[i],
              pg ? QStringLiteral("SELECT unnest(korvel_pieces(bookname) || korvel_pairs(bookname)) FROM zsk WHERE zskid = ?")
                 : QStringLiteral("SELECT term FROM pieces_seen WHERE doc = ? AND col = 'bookname'"),
              i + 1);
    for (qsizetype i = 0; i < qsizetype(std::size(wide)); ++i)
        check(wide[i],
              pg ? QStringLiteral("SELECT unnest(korvel_pieces(t) || korvel_pairs(t)) FROM (SELECT CAST(? AS text) AS t) AS w")
                 : QStringLiteral("SELECT term FROM wide_seen WHERE doc = ?"),
              pg ? QVariant(wide[i]) : QVariant(i + 1));
}

// The SQLite index follows every change of the catalogue, and data
// initialisation empties it with the catalogue.
TEST_P(SearchTest, IndexFollowsChangesAndDataInitialisation)
{
    exec(QStringLiteral("UPDATE zsk SET bookname = '水浒传' WHERE zskid = 2"));
    exec(QStringLiteral("DELETE FROM zsk WHERE zskid = 3"));
    EXPECT_EQ(found(QStringLiteral("bookname"), QStringLiteral("红楼梦")), std::set<qint64>());
    EXPECT_EQ(found(QStringLiteral("bookname"), QStringLiteral("水浒传")), std::set<qint64>({2}));
    const auto checkIndexes = [this] {
        if (backend() == Backend::SQLite)
            for (const char *t : {"zsk_fts", "zsk_pieces"})
                exec(QStringLiteral("INSERT INTO %1(%1) VALUES ('integrity-check')").arg(QLatin1String(t)));
    };
    checkIndexes();
    EXPECT_EQ(found(QStringLiteral("bookname"), QStringLiteral("水浒")), std::set<qint64>({2}));
    EXPECT_EQ(found(QStringLiteral("bookname"), QStringLiteral("梦")), std::set<qint64>());
    {
        Connection c = connect();
        DataInitialiser init(c);
        ASSERT_EQ(init.run(), 0) << init.errorText().toStdString();
    }
    if (backend() == Backend::SQLite) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zsk_fts_docsize")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zsk_pieces_docsize")).toInt(), 0);
    }
    checkIndexes();
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (2, '西游记')"));
    EXPECT_EQ(found(QStringLiteral("bookname"), QStringLiteral("水浒传")), std::set<qint64>());
    EXPECT_EQ(found(QStringLiteral("bookname"), QStringLiteral("西游记")), std::set<qint64>({2}));
    EXPECT_EQ(found(QStringLiteral("bookname"), QStringLiteral("游")), std::set<qint64>({2}));
}

TEST_P(SearchTest, ListRowsCountOnlyLiveCopiesAndSortByCallNumber)
{
    const std::vector<qint64> all = ids({}, QStringLiteral("zskid"));
    ASSERT_EQ(all, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7}));
    Connection c = connect();
    QList<TitleRow> rows;
    QString error;
    const qint64 wanted[] = {5, 1, 99, 2};
    ASSERT_TRUE(TitleSearch::readRows(c, wanted, 4, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].copies, 0);
    EXPECT_EQ(rows[0].callNumber, QStringLiteral("TP3/5"));
    EXPECT_EQ(rows[0].catatime, QString());
    EXPECT_EQ(rows[1].bookname, QStringLiteral("O'Neil传"));
    EXPECT_EQ(rows[1].callNumber, QStringLiteral("K837/12:1"));
    EXPECT_EQ(rows[1].copies, 2);
    EXPECT_EQ(rows[1].catatime, QStringLiteral("2020/05/06"));
    EXPECT_TRUE(rows[1].present);
    EXPECT_FALSE(rows[2].present);  // a title that is gone
    EXPECT_EQ(rows[2].zskid, 99);
    EXPECT_EQ(rows[3].copies, 2);    // the written-off copy is not counted

    // "classcode" sorts by the whole call number text: I246/10 before I246/9.
    const SqlWhere cls{QStringLiteral("zsk.classcode = ?"), {QStringLiteral("I246")}};
    EXPECT_EQ(ids(cls, QStringLiteral("classcode")), (std::vector<qint64>{6, 7}));
    EXPECT_EQ(ids(cls, QStringLiteral("classcode Desc")), (std::vector<qint64>{7, 6}));
    EXPECT_EQ(ids(cls, QStringLiteral("bookname,author,ISBN,classcode,publisher,catatime")),
              (std::vector<qint64>{7, 6}));  // 乙 (U+4E59) before 甲 (U+7532)

    // The list reads the rows it shows, a page at a time.
    LazyRowsModel model;
    TitleList::setUp(&model);
    ASSERT_TRUE(TitleList::start(&model, connect(), setting(), {}, QStringLiteral("zskid"), &error));
    EXPECT_EQ(model.pagesRead(), 0);
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.index(1, 6).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(model.index(4, 6).data().toString(), QStringLiteral("0"));
    EXPECT_EQ(model.pagesRead(), 1);
    ASSERT_TRUE(TitleList::start(&model, connect(), setting(), SqlWhere{QStringLiteral("zsk.zskid = ?"), {0}}, QString(), &error));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QString());
    EXPECT_EQ(model.keyAt(0), 0);
}

// A long list shows its first screen before the rest of its ids are read;
// the rest follow from the event loop, in the order of the statement, and
// the count comes with the last.
TEST_P(SearchTest, LongListShowsItsFirstScreenAndFillsTheRestInOrder)
{
    // Three batches after the first: 4 × and 16 × its size, the last cut short.
    const int n = TitleList::kFirstIds * 5 + 500;
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO zsk (zskid, bookname) SELECT i, 'T' || CAST(i % 997 AS VARCHAR(12)) FROM n")
             .arg(99 + n));
    const SqlWhere where = FieldSearch::condition(Dialect(backend()), QStringLiteral("bookname"), QStringLiteral("t"));
    // Sorted, and unsorted (in id order; on PostgreSQL a statement per batch).
    for (const QString &order : {QStringLiteral("bookname,zskid"), QString()}) {
        const std::vector<qint64> all = ids(where, order.isEmpty() ? QStringLiteral("zskid") : order);
        ASSERT_EQ(all.size(), size_t(n) + 1);  // and "abc Data_100% 手册"
        for (bool waitForTheLoop : {true, false}) {
            LazyRowsModel model;
            TitleList::setUp(&model);
            QSignalSpy listed(&model, &LazyRowsModel::listed);
            QString error;
            ASSERT_TRUE(TitleList::start(&model, connect(), setting(), where, order, &error)) << error.toStdString();
            EXPECT_EQ(model.keyCount(), TitleList::kFirstIds);
            EXPECT_FALSE(model.atEnd());
            EXPECT_EQ(model.index(0, 2).data().toString(), order.isEmpty() ? QStringLiteral("abc Data_100% 手册")
                                                                          : QStringLiteral("T0"));
            EXPECT_EQ(listed.count(), 0);
            if (waitForTheLoop)
                ASSERT_TRUE(listed.wait(20000));
            else
                ASSERT_TRUE(model.fetchAll()) << model.errorText().toStdString();
            ASSERT_EQ(listed.count(), 1);
            EXPECT_EQ(listed.at(0).at(0).toLongLong(), n + 1);
            EXPECT_TRUE(model.atEnd());
            std::vector<qint64> shown;
            for (int r = 0; r < model.rowCount(); ++r)
                shown.push_back(model.keyAt(r));
            EXPECT_EQ(shown, all) << order.toStdString();
            EXPECT_EQ(model.index(model.rowCount() - 1, 0).data().toString(), QString::number(all.back()));
        }
    }
    // A statement that fails leaves the list as it was.
    LazyRowsModel model;
    QString error;
    ASSERT_TRUE(TitleList::start(&model, connect(), setting(), {}, QStringLiteral("zskid"), &error));
    EXPECT_FALSE(TitleList::start(&model, connect(), setting(), SqlWhere{QStringLiteral("nosuch = 1"), {}}, QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(model.keyAt(0), 1);
}

// The details window's statements, as SearchDesk (the call number with its
// mark, due dates of live copies only) and RecDesk (class and book number,
// the due date of any copy's loan) read them: every copy is listed.
TEST_P(SearchTest, DetailsListEveryCopyWithEachProgramsCallNumberAndDueDates)
{
    using namespace titledetails;
    const struct {
        CallNumber callNumber;
        DueDates dueDates;
        QString shownNumber, lostCopysDueDate;
    } cases[] = {
        {CallNumber::WithMark, DueDates::LiveCopies, QStringLiteral("K837/12:1"), QString()},
        {CallNumber::ClassAndBookNumber, DueDates::AnyCopy, QStringLiteral("K837/12"), QStringLiteral("2024/03/05")},
    };
    Connection c = connect();
    for (const auto &k : cases) {
        Title details;
        bool exists = false;
        QString error;
        ASSERT_TRUE(readTitle(c, 1, k.callNumber, &details, &exists, &error)) << error.toStdString();
        ASSERT_TRUE(exists);
        EXPECT_EQ(details.labels.value(0), k.shownNumber);
        EXPECT_EQ(details.labels.value(5), QStringLiteral("北京"));
        EXPECT_EQ(details.labels.value(9), QString());  // edition is null
        QList<Copy> copies;
        ASSERT_TRUE(readCopies(c, 1, k.dueDates, &copies, &error));
        ASSERT_EQ(copies.size(), 3);
        EXPECT_EQ(copies[0].dueDate, QStringLiteral("2024/03/01"));
        EXPECT_EQ(copies[0].borrowable, QStringLiteral("是"));
        EXPECT_EQ(copies[1].borrowable, QStringLiteral("否"));
        EXPECT_EQ(copies[1].price, QStringLiteral("25.50"));
        EXPECT_EQ(copies[2].bookstatus, QStringLiteral("丢失"));
        EXPECT_EQ(copies[2].dueDate, k.lostCopysDueDate);
        ASSERT_TRUE(readTitle(c, 42, k.callNumber, &details, &exists, &error));
        EXPECT_FALSE(exists);
    }
}

TEST_P(SearchTest, PrintGroupsEqualTitlesAndAddsTheirCopies)
{
    Connection c = connect();
    const SqlWhere w = FieldSearch::condition(c.dialect(), QStringLiteral("publisher"), QStringLiteral("出版社"));
    QSqlQuery q;
    ASSERT_TRUE(c.execStreamed(TitleSearch::printStatement(c.dialect(), w), w.values, &q));
    const ReportData data = ReportData::fromQuery(q);
    ASSERT_EQ(data.rowCount(), 2);
    const QString pdf = m_dir.filePath(QStringLiteral("js.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(TitleSearch::report(QStringLiteral("(青萝)")), data, pdf, &error)) << error.toStdString();
    const QStringList lines = korvel::test::pdfLines(pdf);
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("图书检索一览表(青萝)"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("红楼梦 曹雪芹 I242/1 人民文学出版社 3"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("O'Neil传 O'Neil K837/12:1 机械工业出版社 2"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("共 1 页"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("第 1 页"))) << all.toStdString();
}

// Twelve titles at five a sheet (50,000 in the programs): two full sheets,
// the rest on the third.
TEST_P(SearchTest, ExportSplitsTheTitlesOverThreeSheets)
{
    const korvel::test::SmallSheets sheetsOfFive(5);
    exec(QStringLiteral("DELETE FROM sck"));
    exec(QStringLiteral("DELETE FROM zsk"));
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
                        "INSERT INTO zsk (zskid, bookname, author, classcode, zch, publisher) "
                        "SELECT i, ' 书' || CAST(i AS VARCHAR(10)) || ' ', '作者', 'I247', i, '出版社' FROM n"));
    const QString path = m_dir.filePath(QStringLiteral("js.xlsx"));
    SqlRowSource rows(setting(), TitleSearch::printStatement(Dialect(backend()), {}));
    const ExportResult r = ExcelWriter::write(TitleSearch::excelLayout(), rows, path);
    ASSERT_EQ(r.outcome, ExportOutcome::Written) << r.error.toStdString();
    EXPECT_EQ(r.rowsWritten, 12);
    const QJsonObject book = korvel::test::readWorkbook(path, {QStringLiteral("A1"), QStringLiteral("A3"),
                                                               QStringLiteral("E3"), QStringLiteral("A4"),
                                                               QStringLiteral("E4")});
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0].toObject().value(QStringLiteral("maxRow")).toInt(), 8);
    EXPECT_EQ(sheets[1].toObject().value(QStringLiteral("maxRow")).toInt(), 6);
    EXPECT_EQ(sheets[2].toObject().value(QStringLiteral("maxRow")).toInt(), 3);
    EXPECT_EQ(sheets[2].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Sheet3"));
    EXPECT_EQ(sheets[0].toObject().value(QStringLiteral("merges")).toArray().first().toString(),
              QStringLiteral("A1:E2"));
    const QJsonObject a1 = korvel::test::workbookCell(book, 0, QStringLiteral("A1"));
    EXPECT_EQ(a1.value(QStringLiteral("v")).toString(), QStringLiteral("图书检索一览表"));
    EXPECT_EQ(a1.value(QStringLiteral("font")).toString(), QStringLiteral("宋体"));
    EXPECT_TRUE(a1.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(a1.value(QStringLiteral("size")).toDouble(), 14);
    EXPECT_EQ(korvel::test::workbookCell(book, 0, QStringLiteral("E3")).value(QStringLiteral("v")).toString(),
              QStringLiteral("馆藏册数"));
    EXPECT_FALSE(korvel::test::workbookCell(book, 0, QStringLiteral("A3")).value(QStringLiteral("fill")).toString().isEmpty());
    EXPECT_TRUE(korvel::test::workbookCell(book, 0, QStringLiteral("A4")).value(QStringLiteral("v")).toString().startsWith(
        QStringLiteral("书")));
    EXPECT_EQ(korvel::test::workbookCell(book, 0, QStringLiteral("E4")).value(QStringLiteral("v")).toDouble(), 0);
    EXPECT_EQ(korvel::test::workbookCell(book, 0, QStringLiteral("E4")).value(QStringLiteral("type")).toString(),
              QStringLiteral("int"));  // a count the sheet can add up
}

KORVEL_DB_TESTS(SearchTest);
KORVEL_DB_CTYPE_TESTS(SearchFoldTest);
