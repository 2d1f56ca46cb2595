#include "cataloguing/workstation/marcfromholdingsrow.h"
#include "marctestutil.h"
#include "marcview/cardbuilder.h"
#include "support/dbtest.h"

#include <QSqlField>

using namespace korvel;
using korvel::test::DbTest;

namespace {

const QDateTime kServerTime(QDate(2003, 5, 6), QTime(14, 30, 15));

// A row of the card query: the given aliases with their values.
QSqlRecord row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QSqlRecord r;
    for (const auto &[name, value] : values) {
        QSqlField f(QString::fromUtf8(name), value.metaType());
        f.setValue(value);
        r.append(f);
    }
    return r;
}

QList<QByteArray> fieldsOf(const QByteArray &record, const char *tag)
{
    QList<QByteArray> out;
    const std::optional<marc::Record> r = marc::readRecord(record);
    EXPECT_TRUE(r);
    for (const marc::Field &f : r ? r->fields : QList<marc::Field>())
        if (f.tag == tag)
            out << f.toBytes();
    return out;
}

} // namespace

TEST(MarcFromHoldingsRow, WorkedExampleByteForByte)
{
    const QSqlRecord r = row({{"ISBN", QStringLiteral("7-5000-0001-1")}, {"单价", 25.5}, {"语种", QStringLiteral("中文")},
                              {"书名", QStringLiteral("中国")}, {"著者", QStringLiteral("编委会")},
                              {"分类号", QStringLiteral("K20")}, {"种次号", 3}, {"版本", QVariant()},
                              {"著者号", QStringLiteral("Z1")}});
    const QByteArray record = madeMarcBM::MarcFromHoldingsRow(r, kServerTime, QStringLiteral("青萝软件"));
    const QByteArray expected =
        QByteArray("00209nam  2200109   450 "
                   "001001700000010002400017101000900041200001700050690000800067801001300075905001100088\x1E"
                   "QV20030506143015\x1E"
                   "  \x1F" "a7-5000-0001-1\x1F" "d25.5\x1E"
                   "  \x1F" "a\xD6\xD0\xCE\xC4\x1E"
                   "  \x1F" "a\xD6\xD0\xB9\xFA\x1F" "f\xB1\xE0\xCE\xAF\xBB\xE1\x1E"
                   "  \x1F" "aK20\x1E"
                   "  \x1F" "a\xC7\xE0\xC2\xDC\xC8\xED\xBC\xFE\x1E"
                   "  \x1F" "dK20\x1F" "e3\x1E\x1D");
    EXPECT_EQ(record.size(), 209);
    EXPECT_EQ(record, expected);

    const std::optional<marc::Record> back = marc::readRecord(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(korvel::test::yazFieldLines(record), korvel::test::ourFieldLines(*back));
}

TEST(MarcFromHoldingsRow, EmptyRowsAndTheAgencySetting)
{
    // Shipped agency: 001 and 801 only.
    const QByteArray withAgency = madeMarcBM::MarcFromHoldingsRow(QSqlRecord(), kServerTime);
    EXPECT_EQ(withAgency, QByteArray("00080nam  2200049   450 001001700000801001300017\x1E"
                                     "QV20030506143015\x1E  \x1F" "a\xC7\xE0\xC2\xDC\xC8\xED\xBC\xFE\x1E\x1D"));
    // An empty agency leaves 801 out.
    ASSERT_TRUE(setCatalogingAgency(QString()));
    const QByteArray bare = madeMarcBM::MarcFromHoldingsRow(QSqlRecord(), kServerTime);
    EXPECT_EQ(bare.size(), 55);
    EXPECT_EQ(bare.left(24), QByteArray("00055nam  2200037   450 "));
    ASSERT_TRUE(setCatalogingAgency(QStringLiteral("某某图书馆")));
    EXPECT_EQ(fieldsOf(madeMarcBM::MarcFromHoldingsRow(QSqlRecord(), kServerTime), "801"),
              QList<QByteArray>{"  \x1F" "a" + marc::toGbk(QStringLiteral("某某图书馆")) + "\x1E"});
    ASSERT_TRUE(setCatalogingAgency(QStringLiteral("青萝软件")));
}

TEST(MarcFromHoldingsRow, ValuesAndTheirFields)
{
    struct Case {
        const char *name;
        QSqlRecord row;
        const char *tag;
        QList<QByteArray> fields;
    };
    auto g = [](const char *s) { return marc::toGbk(QString::fromUtf8(s)); };
    const Case cases[] = {
        {"volume only: 205 $b and 690 $v", row({{"卷次", QStringLiteral("上册")}}), "205", {"  \x1F" "b" + g("上册") + "\x1E"}},
        {"volume only: 690", row({{"卷次", QStringLiteral("上册")}}), "690", {"  \x1F" "v" + g("上册") + "\x1E"}},
        {"volume only: no 905", row({{"卷次", QStringLiteral("上册")}}), "905", {}},
        {"subjects split at ASCII commas", row({{"主题词", QStringLiteral("计算机,,程序设计, 软件")}}), "606",
         {"  \x1F" "a" + g("计算机") + "\x1E", "  \x1F" "a" + g("程序设计") + "\x1E", "  \x1F" "a" + g(" 软件") + "\x1E"}},
        {"full-width comma does not split", row({{"主题词", QStringLiteral("计算机，程序")}}), "606",
         {"  \x1F" "a" + g("计算机，程序") + "\x1E"}},
        {"a blank subject is kept", row({{"主题词", QStringLiteral(" ")}}), "606", {"  \x1F" "a \x1E"}},
        {"price 0 is not empty", row({{"单价", 0.0}}), "010", {"  \x1F" "d0\x1E"}},
        {"price as NUMERIC text loses trailing zeros", row({{"单价", QStringLiteral("25.50")}}), "010", {"  \x1F" "d25.5\x1E"}},
        {"values are trimmed", row({{"出版者", QStringLiteral("  中华书局 ")}}), "210", {"  \x1F" "c" + g("中华书局") + "\x1E"}},
        {"Null is empty", row({{"出版者", QVariant(QMetaType::fromType<QString>())}}), "210", {}},
        {"full-width ISBN counts two bytes a character", row({{"ISBN", QStringLiteral("７-５")}}), "010",
         {"  \x1F" "a" + g("７-５") + "\x1E"}},
        // A stray separator in a stored value becomes a blank; the card is still made.
        {"separators in a title", row({{"书名", QStringLiteral("题名\x1D甲\x1E乙\x1F" "丙\x1E")}}), "200",
         {"  \x1F" "a" + g("题名 甲 乙 丙") + "\x1E"}},
        {"subfield marks in the subjects", row({{"主题词", QStringLiteral("\x1F" "a计算机\x1F" "x程序")}}), "606",
         {"  \x1F" "a" + g(" a计算机 x程序") + "\x1E"}},
    };
    for (const Case &c : cases) {
        const QByteArray record = madeMarcBM::MarcFromHoldingsRow(c.row, kServerTime, QStringLiteral("青萝软件"));
        EXPECT_EQ(fieldsOf(record, c.tag), c.fields) << c.name;
        EXPECT_EQ(record.left(5).toInt(), record.size()) << c.name;
    }
    const QByteArray separators = madeMarcBM::MarcFromHoldingsRow(
        row({{"书名", QStringLiteral("a\x1E" "b")}, {"附注", QStringLiteral("\x1D")}}), kServerTime, QStringLiteral("青\x1F" "萝"));
    EXPECT_EQ(fieldsOf(separators, "801"), QList<QByteArray>{"  \x1F" "a" + g("青 萝") + "\x1E"});
    EXPECT_EQ(fieldsOf(separators, "300"), QList<QByteArray>{});
    EXPECT_EQ(separators.count('\x1D'), 1);
    // A field longer than ISO 2709 can hold still makes the build fail.
    EXPECT_TRUE(madeMarcBM::MarcFromHoldingsRow(row({{"附注", QString(10000, u'x')}}), kServerTime).isEmpty());
}

// A title with letters GBK lacks makes a UTF-8 record that a 100 declares,
// and the card shows them whole.
TEST(MarcFromHoldingsRow, LettersGbkLacksMakeAUtf8RecordTheCardShows)
{
    const QByteArray record = madeMarcBM::MarcFromHoldingsRow(
        row({{"书名", QStringLiteral("Straße 数据")}, {"著者", QStringLiteral("İnan")}, {"分类号", QStringLiteral("K20")}}),
        kServerTime, QStringLiteral("青萝软件"));
    const std::optional<marc::Record> r = marc::readRecord(record);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->encoding(), marc::Encoding::Utf8);
    EXPECT_EQ(fieldsOf(record, "100"),
              QList<QByteArray>{"  \x1F" "a" + QByteArray(26, ' ') + "50" + QByteArray(8, ' ') + "\x1E"});
    EXPECT_EQ(fieldsOf(record, "200"), QList<QByteArray>{"  \x1F" "a" + QStringLiteral("Straße 数据").toUtf8() + "\x1F" "f"
                                                         + QStringLiteral("İnan").toUtf8() + "\x1E"});
    EXPECT_EQ(korvel::test::yazFieldLines(record, QStringLiteral("UTF-8")), korvel::test::ourFieldLines(*r));
    EXPECT_TRUE(CardBuilder(CardProgram::CatDesk).kapianyuedu(record).text.contains(QStringLiteral("Straße 数据／İnan")));
}

class MarcFromHoldingsQuery : public DbTest {};

TEST_P(MarcFromHoldingsQuery, ReadsTheRowAQueryStandsOn)
{
    Connection c = connect();
    QSqlQuery q = c.query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT '7-5000-0001-1' AS \"ISBN\", CAST(25.50 AS NUMERIC(12,2)) AS \"单价\", "
                                      "'中国' AS \"书名\", 'K20' AS \"分类号\", 3 AS \"种次号\", "
                                      "CAST(NULL AS VARCHAR(10)) AS \"版本\"")));
    // Not yet on a row: the record of an empty row.
    EXPECT_EQ(fieldsOf(madeMarcBM::MarcFromHoldingsRow(q, kServerTime), "200"), QList<QByteArray>{});
    ASSERT_TRUE(q.next());
    const QByteArray record = madeMarcBM::MarcFromHoldingsRow(q, kServerTime);
    EXPECT_EQ(fieldsOf(record, "010"), QList<QByteArray>{"  \x1F" "a7-5000-0001-1\x1F" "d25.5\x1E"});
    EXPECT_EQ(fieldsOf(record, "905"), QList<QByteArray>{"  \x1F" "dK20\x1F" "e3\x1E"});
    EXPECT_EQ(fieldsOf(record, "205"), QList<QByteArray>{});
}

KORVEL_DB_TESTS(MarcFromHoldingsQuery);
