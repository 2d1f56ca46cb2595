// The suite's tables, views and delivered rows, declared once for both backends.
#include "common/database.h"
#include "common/isbn.h"
#include "common/loancounts.h"
#include "common/passwords.h"
#include "common/schema.h"
#include "common/schemadef.h"
#include "common/settings.h"
#include "common/titleindex.h"

#include <QHash>
#include <QMutex>
#include <QSqlQuery>

namespace korvel {
namespace schema {

namespace {

// Shorthands that keep one column to one line.
Column id(const char *n) { return {n, Type::Identity}; }
Column key(const char *n) { return {n, Type::Int, 0, nullptr, NotNull | PrimaryKey}; }
Column num(const char *n, const char *def = nullptr) { return {n, Type::Int, 0, def}; }
Column money(const char *n, const char *def = nullptr) { return {n, Type::Money, 0, def}; }
Column text(const char *n, const char *def = nullptr) { return {n, Type::Text, 0, def}; }
Column str(const char *n, int width, const char *def = nullptr) { return {n, Type::VarChar, width, def}; }
Column date(const char *n) { return {n, Type::Date}; }
Column flag(const char *n, const char *def = "0") { return {n, Type::Flag, 0, def, NotNull}; }
Column with(Column c, unsigned flags) { c.flags |= flags; return c; }

// Widths. A column is VARCHAR only where a box limits what is typed into
// it, and then exactly as wide as the widest box that fills it; every
// other text column is TEXT. A column that holds another column's value
// (operator names, barcodes) takes that column's width.
// Operator names are user names.
constexpr int kOperator = kMaxUserNameLength;
// Copy barcodes: the copy grid's cell editor takes 50 characters.
constexpr int kBarcode = 50;

// Columns of every print work table: whose run wrote the row, and its place.
std::vector<Column> printColumns(std::initializer_list<Column> cols)
{
    std::vector<Column> v{{"runid", Type::Text, 0, "''", NotNull}, id("rowno")};
    v.insert(v.end(), cols);
    return v;
}

std::vector<Table> tables()
{
    return {
        // Users and their rights to the programs.
        {"LibUse", {id("userid"),
                    with(str("username", kMaxUserNameLength), NotNull | Unique),
                    with(text("password", "''"), NotNull),
                    flag("borrow"), flag("catalogue"), flag("cgk"), flag("qkk"), flag("system"), flag("web")}},
        // Typed rows: id counters, code lists, holidays, settings.
        {"global", {with(text("type"), NotNull), with(text("code", "''"), NotNull), text("memo")},
                   {{"type"}}},
        // Code tables.
        {"wxlx", {id("wxlxid"), with(text("docclass"), NotNull)}},
        {"cck", {with(text("measure"), NotNull)}},
        {"czk", {id("czkid"), with(text("bookplace"), NotNull)}},
        {"dzlx", {id("dzlxid"), with(text("readerclass"), NotNull)}},
        {"dzdw", {id("dzdwid"), with(text("readunit"), NotNull)}},
        {"flh", {id("flhid"), str("classcode", 10), str("classname", 50)}, {{"classcode"}}},
        {"zzh", {id("zzhid"), str("zzxs", 8), str("zzhm", 3)}},
        {"cbk", {id("cbkid"), str("c_sbn", 13), str("c_cbd", 10), str("c_cbs", 26)}, {{"c_sbn"}}},
        {"zzhAll", {with(text("hz"), NotNull), text("zz"), text("fw"), text("py"), num("LB", "0")},
                   {{"hz"}}},
        {"ztflfk", {text("flcode"), text("ztword")}, {{"flcode"}}},
        {"ztfdl", {with(text("leibie"), NotNull | PrimaryKey), text("mingcheng")}},
        {"type", {text("type"), text("name")}, {{"type"}}},
        {"server", {id("serverid"), with(text("servername"), NotNull | Unique), text("serverdate"),
                    text("serverip"), text("serversort"), text("serveruser"), text("serverlogin")}},
        // Catalogue.
        {"zsk", {key("zskid"), str("cataman", kOperator), str("bookname", 50), str("classcode", 10),
                 num("zch", "0"), str("author", 30), str("authorcode", 5), str("isbn", kIsbnBoxLength),
                 // pubdate: the order form's box (11) feeds it too.
                 str("pubplace", 10), str("pubdate", 11), str("ztc", 50), str("books", 50),
                 str("endnote", 50), date("catatime"), str("edition", 20), str("publisher", 30),
                 num("pages", "0"), str("appendix", 50), str("booksauthor", 30), text("docclass"),
                 text("lagclass"), text("measure"), text("fzqfh"), num("bookcount", "0")},
                // UPPER(isbn): the finders compare ISBNs without case; (classcode, zch)
                // answers the book-number reads of a class from the index alone.
                // (classcode, zskid, …): the fund statistics of a class read its
                // titles in title order with every field they show from the
                // index alone, not scattered over the whole table.
                {{"classcode, zch"}, {"isbn"}, {"UPPER(isbn)"}, {"bookname"},
                 {"classcode", false, "zskid, isbn, bookname, zch, fzqfh, catatime"}}},
        {"sck", {id("sckid"), with(num("zskid"), NotNull),
                 {"barcode", Type::VarChar, kBarcode, nullptr, NotNull | Unique | Trimmed},
                 str("rollcode", 50), money("price", "0"), text("bookplace"), flag("borrowstatus", "1"),
                 with(text("bookstatus", "'库本'"), NotNull), str("operator", kOperator),
                 {"opertime", Type::DateTime, 0, kDefaultNow}},
                // (zskid, price, bookstatus): a title's copies in stock by
                // price from the index alone (the fund statistics).
                {{"zskid"}, {"zskid, price, bookstatus"}}},
        {"zchaotable", {id("id"), with(str("ZTFLhao", 10), NotNull | Unique), with(num("maxzchao", "0"), NotNull)}},
        // Filled from imported records, not from boxes.
        {"taoluTable", {id("zskid"), text("bookname"), text("author"), text("edition"), text("isbn"),
                        text("pubplace"), text("publisher"), text("pubdate"), num("pages", "0"),
                        text("classcode"), text("books"), text("booksauthor"), text("measure"),
                        text("docclass"), text("ztc"), text("appendix"), text("lagclass"),
                        money("price", "0"), text("marc")},
                       {{"isbn"}, {"UPPER(isbn)"}, {"bookname"}}},
        // Readers and loan rules.
        {"dzk", {with(text("readercode"), NotNull | PrimaryKey), str("name", 10), text("sex"), text("readerclass"),
                 text("readunit"), date("paperdate"), date("term"), with(text("readstatus", "'有效'"), NotNull),
                 text("photo"), str("memo", 100),
                 num("bookcount", "0"), num("daycount", "0"), money("fine", "0"), money("defile", "0"),
                 money("lost", "0"), num("recount", "0"), num("reday", "0"), flag("ifcanre"),
                 num("orderday", "0"), num("ordercount", "0"), num("Acount", "0"), num("Bcount", "0"),
                 flag("wuzheng"),
                 with(num("orderbook", "0"), NotNull), with(num("yordercshu", "0"), NotNull),
                 with(num("yAcount", "0"), NotNull), with(num("yBcount", "0"), NotNull)},
                {{"readerclass"}, {"readunit"}}},
        {"dzkx", {with(text("readercode"), NotNull | PrimaryKey), text("zhenghaolx"), text("zhenghao"),
                  text("dizhi"), date("birthday"), text("email")}},
        {"jycs", {id("jycsid"), with(text("readerclass"), NotNull | Unique), num("daycount", "0"),
                  num("bookcount", "0"), money("fine", "0"), money("defile", "0"), money("lost", "0"),
                  num("recount", "0"), num("reday", "0"), flag("ifcanre"), flag("wuzheng"),
                  num("orderday", "0"), num("ordercount", "0"), num("Acount", "0"), num("Bcount", "0")}},
        // Circulation.
        {"jhsk", {id("jhskid"), with(text("readercode"), NotNull), with(str("barcode", kBarcode), NotNull),
                  date("orderdate"), date("yhdate"), str("operater", kOperator), with(num("res", "0"), NotNull)},
                 // A copy has at most one current loan.
                 // (orderdate, barcode, readercode): the statistics count a period's
                 // loans from the index alone; (orderdate, readercode) gives a day's
                 // borrowers in order, for the readers served a day; (readercode,
                 // orderdate) a reader's loans and those of a period.
                 {{"readercode, orderdate"}, {"barcode", true}, {"yhdate"}, {"orderdate, barcode, readercode"},
                  {"orderdate, readercode"}}},
        {"jhslsk", {id("jhslsk"), text("readercode"), str("barcode", kBarcode), date("orderdate"), date("yhdate"),
                    date("backdate"), str("operater", kOperator)},
                   // (backdate, yhdate): the returns of a day and the late ones among
                   // them from the index alone; (readercode, orderdate) a reader's
                   // loans of a period.
                   {{"readercode, orderdate"}, {"barcode"}, {"backdate"}, {"orderdate, barcode, readercode"},
                    {"backdate, readercode"}, {"orderdate, readercode"}, {"backdate, yhdate"}}},
        // Each reader's loans per year (nian) and month, kept by triggers on
        // jhsk and jhslsk (common/loancounts.h); its key (nian, readercode)
        // gives a year's readers and a reader's year.
        {"dznjtj", {with(text("readercode"), NotNull), with(num("nian"), NotNull), with(num("xiaoji", "0"), NotNull),
                    with(num("m1", "0"), NotNull), with(num("m2", "0"), NotNull), with(num("m3", "0"), NotNull),
                    with(num("m4", "0"), NotNull), with(num("m5", "0"), NotNull), with(num("m6", "0"), NotNull),
                    with(num("m7", "0"), NotNull), with(num("m8", "0"), NotNull), with(num("m9", "0"), NotNull),
                    with(num("m10", "0"), NotNull), with(num("m11", "0"), NotNull), with(num("m12", "0"), NotNull)},
                   {},
                   "nian, readercode",
                   48},
        {"yyk", {with(text("readercode"), NotNull), with(num("zskid"), NotNull), date("ordertime"),
                 with(num("orderstatus", "0"), NotNull), with(str("barcode", kBarcode, "''"), NotNull), date("oldtime")},
                {{"readercode,zskid", true}, {"zskid"}, {"barcode"}}},
        {"fkk", {id("fkkid"), text("readercode"), text("name"), str("barcode", kBarcode), text("bookname"),
                 money("yfmoney"), money("sfmoney"), text("cause"), str("oprater", kOperator),
                 date("opratedate"), text("memo")},
                {{"readercode"}, {"barcode"}, {"opratedate"}}},
        // Seven columns in this order: the registration inserts without naming them.
        {"diushik", {text("readercode"), text("name"), text("readunit"), str("barcode", kBarcode), text("bookname"),
                     money("yfjine"), date("createdate")},
                    {{"readercode,barcode", true}, {"barcode"}}},
        {"BookOut", {id("BookOutID"), text("bookname"), text("author"), str("barcode", kBarcode), money("price"),
                     text("cause"), date("outdate"), str("operater", kOperator), text("memo")},
                    {{"barcode"}, {"outdate"}}},
        // Acquisitions.
        {"cgk", {key("cgkid"), str("bookfrom", 30), str("bookname", 50), str("author", 30), str("zdcode", 20),
                 str("isbn", 13), str("publisher", 30), str("pubplace", 10), text("pubdate"),
                 str("edition", 20), num("pages"), str("measure", 10), str("classcode", 10), str("docclass", 10),
                 str("lagclass", 15), money("price"), str("cgff", 8), date("yddate"), num("bookcount"),
                 str("cgname", kOperator), with(num("status", "0"), NotNull), str("batch", 20), num("yscount"),
                 money("ysprice"), date("ysdate"), str("ysname", kOperator), money("ysjine"),
                 str("fpcode", 20), str("sjcode", 20)},
                // (bookfrom, status): a supplier's open lines at receiving.
                {{"status"}, {"isbn"}, {"UPPER(isbn)"}, {"bookname"}, {"batch"}, {"bookfrom, status"}}},
        {"cgkStatus", {with(num("fieldsstatus"), NotNull | PrimaryKey), text("fieldsname")}},
        {"cggys", {with(str("publisher", 30), NotNull | PrimaryKey), str("pubplace", 10), str("address", 30),
                   str("zipcode", 6), str("tel", 15), str("fax", 15), str("email", 15), str("web", 15),
                   text("pubclass")}},
        {"FDict", {with(text("DbName"), NotNull), with(text("FieldName"), NotNull), text("CnName")},
                  {{"DbName"}}},
        // Periodicals.
        {"qk", {key("qkid"), str("zdcode", 20), str("issn", 9), str("name", 30), str("publisher", 30),
                money("price"), num("count"), money("jine"), str("memo", 50), text("type"), text("lagclass"),
                text("dates"), date("yddate"), str("ydname", kOperator), with(num("status", "1"), NotNull)},
               {{"name,dates"}}},
        {"qkfk", {key("fkid"), with(num("qkid"), NotNull), str("fks", 10), num("fkcounts", "0"), date("ysdate"),
                  str("ysname", kOperator), text("bookplace"), str("memo", 50)},
                 {{"qkid,fks", true}}},
        {"qkcontent", {key("wzid"), with(num("fkid"), NotNull), text("wztype"), str("subject", 80),
                       str("author", 30), str("memo", 80)},
                      {{"fkid"}}},
        {"qkgq", {key("gqid"), with(num("qkid"), NotNull), date("zddate"), str("zdname", kOperator),
                  str("months", 20), num("gqcount", "0"), str("memo", 20), text("bookplace")},
                 {{"qkid"}}},
        // Print work tables.
        {"printCG", printColumns({text("bookname"), text("publisher"), text("pubdate"), money("price"),
                                  text("zdcode"), num("bookcount"), money("jine")}),
                    {{"runid"}}},
        {"printMX", printColumns({text("ysdate"), text("bookname"), text("author"), text("publisher"),
                                  text("bookfrom"), money("price"), num("count")}),
                    {{"runid"}}},
        {"printLeiBie", printColumns({text("type"), text("batch"), text("bookfrom"), num("typecount"),
                                      num("count"), money("jine")}),
                        {{"runid"}}},
        {"printTotalJE", printColumns({text("name"), money("ydtype"), money("ydcount"), money("ydjine"),
                                       money("ystype"), money("yscount"), money("ysjine")}),
                         {{"runid"}}},
        {"printYStotal", printColumns({text("batch"), text("bookfrom"), num("typecount"), num("counts"),
                                       money("jine")}),
                         {{"runid"}}},
        {"printYSmx", printColumns({text("batch"), text("bookname"), text("author"), text("publisher"),
                                    money("price"), num("counts")}),
                      {{"runid"}}},
        {"printqkYDrep", printColumns({text("name"), text("years"), text("type"), money("price"), num("counts"),
                                       money("jine")}),
                         {{"runid"}}},
        {"printqkFKrep", printColumns({text("name"), text("qishu"), num("count"), text("bookplace"),
                                       date("ysdate")}),
                         {{"runid"}}},
        {"printqkWZrep", printColumns({text("name"), text("qishu"), text("subject"), text("author"),
                                       text("memo")}),
                         {{"runid"}}},
        {"printgqZDrep", printColumns({text("name"), text("months"), text("count"), text("memo")}),
                         {{"runid"}}},
        {"printFLDZ", printColumns({text("fl1"), text("dz1"), text("fl2"), text("dz2"), text("fl3"),
                                    text("dz3")}),
                      {{"runid"}}},
        // Tables that only data initialisation names.
        {"gndtai", {id("id"), text("content")}},
        {"gzxxiang", {id("id"), text("content")}},
        {"tsdjk", {id("id"), text("content")}},
        {"yjxwen", {id("id"), text("content")}},
    };
}

// ---- views ----

QString overdueCondition(const Dialect &d)
{
    return d.isPostgres() ? QStringLiteral("j.yhdate < current_date")
                          : QStringLiteral("date(j.yhdate) < date('now','localtime')");
}

std::vector<View> views()
{
    return {
        {"JhskV",
         {"jhskid", "ReaderCode", "Name", "readunit", "readerclass", "BarCode", "BookName", "author", "Price",
          "orderdate", "yhdate", "operater", "fine", "defile", "lost", "zskid"},
         [](const Dialect &) {
             return QStringLiteral(
                 "SELECT j.jhskid AS jhskid, j.readercode AS ReaderCode, d.name AS Name, d.readunit AS readunit, "
                 "d.readerclass AS readerclass, j.barcode AS BarCode, z.bookname AS BookName, z.author AS author, "
                 "s.price AS Price, j.orderdate AS orderdate, j.yhdate AS yhdate, j.operater AS operater, "
                 "d.fine AS fine, d.defile AS defile, d.lost AS lost, s.zskid AS zskid "
                 "FROM jhsk j LEFT JOIN dzk d ON d.readercode = j.readercode "
                 "LEFT JOIN sck s ON s.barcode = j.barcode LEFT JOIN zsk z ON z.zskid = s.zskid");
         }},
        {"JhslskV",
         {"jhslsk", "readercode", "name", "readunit", "readerclass", "barcode", "bookname", "author",
          "orderdate", "yhdate", "backdate", "operater"},
         [](const Dialect &) {
             return QStringLiteral(
                 "SELECT h.jhslsk AS jhslsk, h.readercode AS readercode, d.name AS name, d.readunit AS readunit, "
                 "d.readerclass AS readerclass, h.barcode AS barcode, z.bookname AS bookname, z.author AS author, "
                 "h.orderdate AS orderdate, h.yhdate AS yhdate, h.backdate AS backdate, h.operater AS operater "
                 "FROM jhslsk h LEFT JOIN dzk d ON d.readercode = h.readercode "
                 "LEFT JOIN sck s ON s.barcode = h.barcode LEFT JOIN zsk z ON z.zskid = s.zskid");
         }},
        {"JhskCqV",
         {"readercode", "name", "readunit", "readerclass", "bookname", "author", "barcode", "orderdate",
          "yhdate", "cqday"},
         [](const Dialect &d) {
             return QStringLiteral(
                        "SELECT j.readercode AS readercode, d.name AS name, d.readunit AS readunit, "
                        "d.readerclass AS readerclass, z.bookname AS bookname, z.author AS author, "
                        "j.barcode AS barcode, j.orderdate AS orderdate, j.yhdate AS yhdate, %1 AS cqday "
                        "FROM jhsk j LEFT JOIN dzk d ON d.readercode = j.readercode "
                        "LEFT JOIN sck s ON s.barcode = j.barcode LEFT JOIN zsk z ON z.zskid = s.zskid "
                        "WHERE %2")
                 .arg(d.dayDiff(QStringLiteral("j.yhdate"), d.today()), overdueCondition(d));
         }},
        {"FkkV",
         {"fkkid", "readercode", "name", "readunit", "readerclass", "barcode", "bookname", "author", "cause",
          "yfmoney", "sfmoney", "opratedate", "oprater", "memo"},
         [](const Dialect &) {
             return QStringLiteral(
                 "SELECT f.fkkid AS fkkid, f.readercode AS readercode, f.name AS name, d.readunit AS readunit, "
                 "d.readerclass AS readerclass, f.barcode AS barcode, f.bookname AS bookname, z.author AS author, "
                 "f.cause AS cause, f.yfmoney AS yfmoney, f.sfmoney AS sfmoney, f.opratedate AS opratedate, "
                 "f.oprater AS oprater, f.memo AS memo "
                 "FROM fkk f LEFT JOIN dzk d ON d.readercode = f.readercode "
                 "LEFT JOIN sck s ON s.barcode = f.barcode LEFT JOIN zsk z ON z.zskid = s.zskid");
         }},
        {"BookV",
         {"barcode", "zskid", "bookname", "author", "price"},
         [](const Dialect &) {
             return QStringLiteral("SELECT s.barcode AS barcode, s.zskid AS zskid, z.bookname AS bookname, "
                                   "z.author AS author, s.price AS price "
                                   "FROM sck s LEFT JOIN zsk z ON z.zskid = s.zskid");
         }},
        {"JHK",
         {"readercode", "barcode", "orderdate"},
         [](const Dialect &) {
             return QStringLiteral("SELECT readercode, barcode, orderdate FROM jhsk "
                                   "UNION ALL SELECT readercode, barcode, orderdate FROM jhslsk");
         }},
    };
}

// ---- delivered rows ----

bool insertIfMissing(Connection &c, const QString &table, const QStringList &cols, const QVariantList &values,
                     const QString &where, const QVariantList &whereValues, QString *error)
{
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4)")
                            .arg(table, cols.join(QLatin1Char(',')),
                                 QStringList(QList<QString>(cols.size(), QStringLiteral("?"))).join(QLatin1Char(',')),
                                 where);
    // PostgreSQL needs the type of a bare parameter in a SELECT list.
    QString typed = sql;
    if (c.dialect().isPostgres()) {
        QStringList params;
        for (const QVariant &v : values)
            params << (v.typeId() == QMetaType::Int ? QStringLiteral("CAST(? AS INTEGER)")
                                                    : QStringLiteral("CAST(? AS TEXT)"));
        typed = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4)")
                    .arg(table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(',')), where);
    }
    if (!c.exec(typed, values + whereValues)) {
        *error = c.errorText();
        return false;
    }
    return true;
}

// The stored password of "system" in a new database, made once per process
// and password (hashing is deliberately slow).
QString systemPasswordHash()
{
    static QMutex mutex;
    static QHash<QString, QString> made;
    const QString pw = getSetting(QLatin1String(kSystemPasswordApp), QLatin1String(kSystemPasswordSection),
                                  QLatin1String(kSystemPasswordKey));
    QMutexLocker lock(&mutex);
    auto it = made.find(pw);
    if (it == made.end())
        it = made.insert(pw, makeStoredPassword(pw));
    return *it;
}

bool seedVersion1(Connection &c, QString *error)
{
    const QString hash = systemPasswordHash();
    if (hash.isEmpty()) {
        *error = QStringLiteral("cannot make the stored password of \"system\"");
        return false;
    }
    if (!insertIfMissing(c, QStringLiteral("LibUse"),
                         {"username", "password", "borrow", "catalogue", "cgk", "qkk", "system", "web"},
                         {QStringLiteral("system"), hash, 1, 1, 1, 1, 1, 1},
                         QStringLiteral("username = ?"), {QStringLiteral("system")}, error))
        return false;

    struct Counter { const char *type; const char *memo; };
    static const Counter counters[] = {
        {"zskid", "总书库ID号"}, {"cgkid", "采购ID号"}, {"cgkbatch", "采购批次号"}, {"qkid", "期刊订购ID号"},
        {"fkid", "分刊ID号"}, {"wzid", "文章ID号"}, {"zdid", "装订ID号"},
    };
    for (const Counter &k : counters)
        if (!insertIfMissing(c, QStringLiteral("global"), {"type", "code", "memo"},
                             {QString::fromLatin1(k.type), QStringLiteral("1"), QString::fromUtf8(k.memo)},
                             QStringLiteral("type = ?"), {QString::fromLatin1(k.type)}, error))
            return false;
    if (!insertIfMissing(c, QStringLiteral("global"), {"type", "code", "memo"},
                         {QStringLiteral("tdfl"), QStringLiteral("0"), QStringLiteral("投递费率")},
                         QStringLiteral("type = ?"), {QStringLiteral("tdfl")}, error))
        return false;

    static const char *const statuses[] = {"预定中", "已验收", "已编目"};
    for (int s = 0; s < 3; ++s)
        if (!insertIfMissing(c, QStringLiteral("cgkStatus"), {"fieldsstatus", "fieldsname"},
                             {s, QString::fromUtf8(statuses[s])}, QStringLiteral("fieldsstatus = ?"), {s}, error))
            return false;

    // The 22 main classes of the Chinese Library Classification.
    struct Class { const char *letter; const char *name; };
    static const Class classes[] = {
        {"A", "马克思主义、列宁主义、毛泽东思想、邓小平理论"}, {"B", "哲学、宗教"}, {"C", "社会科学总论"},
        {"D", "政治、法律"}, {"E", "军事"}, {"F", "经济"}, {"G", "文化、科学、教育、体育"}, {"H", "语言、文字"},
        {"I", "文学"}, {"J", "艺术"}, {"K", "历史、地理"}, {"N", "自然科学总论"}, {"O", "数理科学和化学"},
        {"P", "天文学、地球科学"}, {"Q", "生物科学"}, {"R", "医药、卫生"}, {"S", "农业科学"}, {"T", "工业技术"},
        {"U", "交通运输"}, {"V", "航空、航天"}, {"X", "环境科学、安全科学"}, {"Z", "综合性图书"},
    };
    for (const Class &k : classes) {
        const QString letter = QString::fromLatin1(k.letter);
        const QString name = QString::fromUtf8(k.name);
        if (!insertIfMissing(c, QStringLiteral("ztfdl"), {"leibie", "mingcheng"}, {letter, name},
                             QStringLiteral("leibie = ?"), {letter}, error)
            || !insertIfMissing(c, QStringLiteral("type"), {"type", "name"}, {letter, name},
                                QStringLiteral("type = ?"), {letter}, error))
            return false;
    }
    if (!insertIfMissing(c, QStringLiteral("type"), {"type", "name"}, {QStringLiteral("其它"), QStringLiteral("其它")},
                         QStringLiteral("type = ?"), {QStringLiteral("其它")}, error))
        return false;

    // The searchable columns of the find dialogs; captions of dates and
    // numbers are the words the dialogs know.
    struct Field { const char *set; const char *field; const char *caption; };
    static const Field fields[] = {
        {"cgk", "bookfrom", "采购来源"}, {"cgk", "bookname", "书名"}, {"cgk", "author", "著者"},
        {"cgk", "zdcode", "征订号"}, {"cgk", "isbn", "ISBN"}, {"cgk", "publisher", "出版者"},
        {"cgk", "pubplace", "出版地"}, {"cgk", "pubdate", "出版日期"}, {"cgk", "edition", "版本版次"},
        {"cgk", "pages", "页码"}, {"cgk", "measure", "开本"}, {"cgk", "classcode", "预分类"},
        {"cgk", "docclass", "文献类型"}, {"cgk", "lagclass", "作品语种"}, {"cgk", "price", "预定价格"},
        {"cgk", "cgff", "采购方式"}, {"cgk", "yddate", "预定日期"}, {"cgk", "bookcount", "预定册数"},
        {"cgk", "cgname", "订购人"},
        {"cgkys", "batch", "批号"}, {"cgkys", "yscount", "验收册数"}, {"cgkys", "ysprice", "验收价格"},
        {"cgkys", "ysdate", "验收日期"}, {"cgkys", "ysname", "验收人"}, {"cgkys", "fpcode", "发票号"},
        {"cgkys", "sjcode", "收据号"},
        {"cggys", "publisher", "单位名称"}, {"cggys", "pubplace", "所在城市"}, {"cggys", "address", "通讯地址"},
        {"cggys", "zipcode", "邮政编码"}, {"cggys", "tel", "电话"}, {"cggys", "fax", "传真"},
        {"cggys", "email", "电子邮件"}, {"cggys", "web", "网址"}, {"cggys", "pubclass", "类型"},
        {"qk", "qk.zdcode", "征订编号"}, {"qk", "qk.issn", "ISSN"}, {"qk", "qk.name", "期刊名称"},
        {"qk", "qk.publisher", "出版社"}, {"qk", "qk.price", "价格"}, {"qk", "qk.count", "数量"},
        {"qk", "qk.jine", "金额"}, {"qk", "qk.type", "征订类型"}, {"qk", "qk.lagclass", "期刊语种"},
        {"qk", "qk.dates", "订购年度"}, {"qk", "qk.yddate", "征订日期"}, {"qk", "qk.ydname", "征订人"},
        {"qk", "qk.memo", "备注"},
        {"qkfk", "qkfk.fks", "期刊期数"}, {"qkfk", "qkfk.fkcounts", "册数"}, {"qkfk", "qkfk.ysdate", "验收日期"},
        {"qkfk", "qkfk.ysname", "验收员"}, {"qkfk", "qkfk.bookplace", "藏址"}, {"qkfk", "qkfk.memo", "备注说明"},
        {"qkcontent", "qkcontent.wztype", "栏目"}, {"qkcontent", "qkcontent.subject", "目录"},
        {"qkcontent", "qkcontent.author", "作者"}, {"qkcontent", "qkcontent.memo", "说明"},
        {"qkgq", "qkgq.zddate", "装订日期"}, {"qkgq", "qkgq.zdname", "装订员"}, {"qkgq", "qkgq.months", "装订月份"},
        {"qkgq", "qkgq.gqcount", "装订数量"}, {"qkgq", "qkgq.bookplace", "装订藏址"}, {"qkgq", "qkgq.memo", "装订备注"},
    };
    for (const Field &f : fields) {
        const QString set = QString::fromLatin1(f.set);
        const QString field = QString::fromLatin1(f.field);
        if (!insertIfMissing(c, QStringLiteral("FDict"), {"DbName", "FieldName", "CnName"},
                             {set, field, QString::fromUtf8(f.caption)},
                             QStringLiteral("DbName = ? AND FieldName = ?"), {set, field}, error))
            return false;
    }
    return true;
}

// The index on jhsk.barcode becomes unique. A database that holds two
// current loans of one copy is not changed: the upgrade stops and names the
// barcodes, so that the loans can be put right first.
bool uniqueLoanPerCopy(Connection &c, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT barcode FROM jhsk GROUP BY barcode HAVING COUNT(*) > 1 ORDER BY barcode"),
                {}, &q)) {
        *error = c.errorText();
        return false;
    }
    QStringList twice;
    while (q.next())
        twice << q.value(0).toString();
    if (!twice.isEmpty()) {
        *error = QStringLiteral("借还书库中以下条形码有多条借书记录，请先处理：") + twice.join(QStringLiteral("，"));
        return false;
    }
    if (c.exec(QStringLiteral("DROP INDEX IF EXISTS ix_jhsk_barcode"))
        && c.exec(QStringLiteral("CREATE UNIQUE INDEX ix_jhsk_barcode ON jhsk (barcode)")))
        return true;
    *error = c.errorText();
    return false;
}

// Whether a SQLite database holds the object of that type and name.
bool sqliteHas(Connection &c, const QString &type, const QString &name, bool *has, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = ? AND name = ?"), {type, name}, &q)
        || !q.next()) {
        *error = c.errorText();
        return false;
    }
    *has = q.value(0).toInt() > 0;
    return true;
}

// The title table's text columns as declared (the publication date as wide
// as the order form's box). SQLite rebuilds the table, which drops the
// fragment index's triggers with it: they are made again.
bool alignTitleColumns(Connection &c, QString *error)
{
    Definition titles;
    for (const Table &t : suiteSchema().tables)
        if (qstrcmp(t.name, "zsk") == 0)
            titles.tables.push_back(t);
    if (!alignColumnTypes(c, titles, error))
        return false;
    if (c.dialect().isPostgres())
        return true;
    bool made = false;
    return sqliteHas(c, QStringLiteral("trigger"), QStringLiteral("zsk_fts_ai"), &made, error)
           && (made || titleindex::create(c, error));
}

// The second-level classes of T (工业技术), which the new-book bulletin and
// the class statistics group by; a class already present, in whatever case,
// keeps its row.
bool seedTechnologyClasses(Connection &c, QString *error)
{
    struct Class { const char *code; const char *name; };
    static const Class classes[] = {
        {"TB", "一般工业技术"}, {"TD", "矿业工程"}, {"TE", "石油、天然气工业"}, {"TF", "冶金工业"},
        {"TG", "金属学与金属工艺"}, {"TH", "机械、仪表工业"}, {"TJ", "武器工业"}, {"TK", "能源与动力工程"},
        {"TL", "原子能技术"}, {"TM", "电工技术"}, {"TN", "无线电电子学、电信技术"},
        {"TP", "自动化技术、计算机技术"}, {"TQ", "化学工业"}, {"TS", "轻工业、手工业"}, {"TU", "建筑科学"},
        {"TV", "水利工程"},
    };
    for (const Class &k : classes) {
        const QString code = QString::fromLatin1(k.code);
        if (!insertIfMissing(c, QStringLiteral("ztfdl"), {"leibie", "mingcheng"}, {code, QString::fromUtf8(k.name)},
                             QStringLiteral("UPPER(leibie) = ?"), {code}, error))
            return false;
    }
    return true;
}

// The entry of the suite's own remote cataloguing service in the server
// list. Its host is the installation's (setting "Korvel" / "Setup" /
// "BuiltInServiceHost"); the searches go through the installation's chain.
bool seedBuiltInServer(Connection &c, QString *error)
{
    const QString name = QStringLiteral("青萝软件远程编目中心书目数据");
    const QString host = getSetting(QStringLiteral("Korvel"), QStringLiteral("Setup"),
                                    QStringLiteral("BuiltInServiceHost"));
    return insertIfMissing(c, QStringLiteral("server"),
                           {"servername", "serverdate", "serverip", "serversort", "serveruser", "serverlogin"},
                           {name, QStringLiteral("qvKorvel"), host, QStringLiteral("2100"), QStringLiteral("system"),
                            QString()},
                           QStringLiteral("servername = ?"), {name}, error);
}

// The readers in the order of the annual loans per reader: unit (none as
// empty), then card, by code point. The statements spell the expressions
// the same way.
QString unitAndCard(const Dialect &d)
{
    return d.isPostgres() ? QStringLiteral("(COALESCE(readunit, '') COLLATE \"C\"), (readercode COLLATE \"C\")")
                          : QStringLiteral("COALESCE(readunit, ''), readercode");
}

bool runAll(Connection &c, const QStringList &statements, QString *error)
{
    for (const QString &sql : statements)
        if (!c.exec(sql)) {
            *error = c.errorText();
            return false;
        }
    return true;
}

// SQLite's planner, given figures for a table's older indexes and none for
// a new one, may take the new one where it costs a sort (the fund
// statistics' index for the book-number reads of a class): in a database
// that has figures, a new index gets its own.
bool analyseIfFigured(Connection &c, const QString &index, QString *error)
{
    if (c.dialect().isPostgres())
        return true;
    bool figured = false;
    if (!sqliteHas(c, QStringLiteral("table"), QStringLiteral("sqlite_stat1"), &figured, error))
        return false;
    if (!figured || c.exec(QStringLiteral("ANALYZE ") + index))
        return true;
    *error = c.errorText();
    return false;
}

bool readersByUnitAndCard(Connection &c, QString *error)
{
    return runAll(c,
                  {QStringLiteral("DROP INDEX IF EXISTS ix_jhsk_readercode"),
                   QStringLiteral("DROP INDEX IF EXISTS ix_jhslsk_readercode"),
                   QStringLiteral("CREATE INDEX IF NOT EXISTS ix_dzk_unit_card ON dzk (%1)").arg(unitAndCard(c.dialect()))},
                  error);
}

// The index of the readers by unit and card also holds the columns the
// annual loans per reader shows of them, so that its list walks the readers
// in the index alone; and the loans per reader and year kept from then on.
bool keptLoansPerReader(Connection &c, QString *error)
{
    const bool pg = c.dialect().isPostgres();
    return loancounts::create(c, error)
           && runAll(c,
                     {QStringLiteral("DROP INDEX IF EXISTS ix_dzk_unit_card"),
                      QStringLiteral("CREATE INDEX ix_dzk_unit_card ON dzk (%1%2)%3")
                          .arg(unitAndCard(c.dialect()),
                               pg ? QString() : QStringLiteral(", name, readerclass, readunit"),
                               pg ? QStringLiteral(" INCLUDE (name, readerclass, readunit)") : QString())},
                     error)
           && analyseIfFigured(c, QStringLiteral("ix_dzk_unit_card"), error);
}

// The title lists' orders besides 正题名 read from indexes of their own,
// analysed where the database has figures, as the fund statistics' index.
bool titleOrderIndexes(Connection &c, QString *error)
{
    if (!titleindex::createOrderIndexes(c, error))
        return false;
    for (const char *index : {"ix_zsk_author", "ix_zsk_publisher", "ix_zsk_catatime", "ix_zsk_callnumber"})
        if (!analyseIfFigured(c, QString::fromLatin1(index), error))
            return false;
    return true;
}

bool analyseFundIndex(Connection &c, QString *error)
{
    return analyseIfFigured(c, QStringLiteral("ix_zsk_classcode_zskid_isbn_bookname_zch_fzqfh_catatime"), error);
}

Definition makeSuiteSchema()
{
    Definition def;
    // Version 28 added the index of a supplier's order lines by status;
    // 34 the covering indexes of the circulation statistics (declared
    // indexes are made by the upgrade itself); 35 those of the monthly and
    // annual circulation reports; 40 the copies of a title by price and
    // state; 41 the second-level classes of T in ztfdl; 42 widened
    // zsk.pubdate to the order form's 11; 43 the index of the short fragments
    // of the catalogue search; 45 the loans per reader by lending day and
    // the readers in the order of the annual loans per reader; 47 the titles
    // of a class with the fields of the fund statistics; 48 the loans per
    // reader and year kept by the database; 49 PostgreSQL's case folding
    // of the searches as SQLite's; 50 that folding whatever the database's
    // ctype; 51 the title lists' other orders from indexes; 52 the ordered
    // pairs of characters in the catalogue's fragment index.
    def.version = 52;
    def.tables = tables();
    def.views = views();
    def.steps = {{1, &seedVersion1},
                 // Version 2: text columns as wide as the boxes that fill them.
                 {2, [](Connection &c, QString *error) { return alignColumnTypes(c, suiteSchema(), error); }},
                 // Version 3: the declared indexes exist by now; (classcode, zch)
                 // takes over from the index on classcode alone.
                 {3, [](Connection &c, QString *error) {
                      if (c.exec(QStringLiteral("DROP INDEX IF EXISTS ix_zsk_classcode")))
                          return true;
                      *error = c.errorText();
                      return false;
                  }},
                 // Version 7: a copy has at most one current loan.
                 {7, &uniqueLoanPerCopy},
                 // Version 11: the built-in entry of the remote server list.
                 {11, &seedBuiltInServer},
                 // Version 24: the fragment index of the catalogue search.
                 {24, &titleindex::create},
                 // Version 25: the catalogue search's order by title from an index alone.
                 {25, &titleindex::createTitleOrderIndex},
                 // Version 34: the circulation statistics read loans by lending
                 // day, returns by day and write-offs by day. The indexes on
                 // jhsk and jhslsk (orderdate, barcode, readercode), jhslsk
                 // (backdate, readercode) and BookOut(outdate) are declared, so
                 // the upgrade to this version makes them; the step has nothing
                 // more to do.
                 {34, [](Connection &, QString *) { return true; }},
                 // Version 35: the monthly and annual reports read a day's
                 // borrowers in reader order, jhsk and jhslsk (orderdate,
                 // readercode), and a day's returns with their due days, jhslsk
                 // (backdate, yhdate). Declared like those of version 34.
                 {35, [](Connection &, QString *) { return true; }},
                 // Version 40: the fund statistics count a title's copies in
                 // stock by price from sck (zskid, price, bookstatus), declared
                 // like those of version 34.
                 {40, [](Connection &, QString *) { return true; }},
                 // Version 41: the second-level classes of T.
                 {41, &seedTechnologyClasses},
                 // Version 42: zsk.pubdate takes the 11 characters of the order form.
                 {42, &alignTitleColumns},
                 // Version 43: the catalogue search's fragments of one and two
                 // characters through an index of their own.
                 {43, &titleindex::createShortIndex},
                 // Version 45: a reader's loans by lending day, jhsk and jhslsk
                 // (readercode, orderdate), are declared and take over from the
                 // indexes on readercode alone; the readers by unit and card.
                 {45, &readersByUnitAndCard},
                 // Version 47: zsk (classcode) carrying zskid, isbn, bookname,
                 // zch, fzqfh and catatime, declared like those of version 34.
                 {47, &analyseFundIndex},
                 // Version 48: each reader's loans per year and month, kept by
                 // triggers on jhsk and jhslsk and counted from the loans; the
                 // readers by unit and card with the columns the list shows.
                 {48, &keptLoansPerReader},
                 // Version 49: PostgreSQL folds letter case as SQLite does
                 // ("ς" as "σ", "İ" apart from "i"): korvel_fold() and the
                 // catalogue's fragment indexes over it.
                 {49, &titleindex::refold},
                 // Version 50: PostgreSQL folds letter case under ICU, so that
                 // a database whose ctype is "C" folds beyond ASCII too:
                 // korvel_fold() and the fragment indexes over it again.
                 {50, &titleindex::refold},
                 // Version 51: the title lists in the order of 著者, 出版社,
                 // 入库日期, ISBN or the call number read their first rows
                 // from an index of that order.
                 {51, &titleOrderIndexes},
                 // Version 52: the catalogue search's fragments one after
                 // another ("卷%第") through the ordered pairs of their
                 // characters.
                 {52, &titleindex::createPairIndex}};
    return def;
}

} // namespace

const Definition &suiteSchema()
{
    static const Definition def = makeSuiteSchema();
    return def;
}

} // namespace schema

QStringList dataInitTables()
{
    return {QStringLiteral("bookout"), QStringLiteral("cgk"), QStringLiteral("cggys"), QStringLiteral("czk"),
            QStringLiteral("diushik"), QStringLiteral("dzdw"), QStringLiteral("dzk"), QStringLiteral("dzkx"),
            QStringLiteral("dzlx"), QStringLiteral("gndtai"), QStringLiteral("gzxxiang"), QStringLiteral("fkk"),
            QStringLiteral("jhsk"), QStringLiteral("jhslsk"), QStringLiteral("jycs"), QStringLiteral("PrintCG"),
            QStringLiteral("printFLDZ"), QStringLiteral("printgqZDrep"), QStringLiteral("printLeiBie"),
            QStringLiteral("printMX"), QStringLiteral("printqkFKrep"), QStringLiteral("printqkWZrep"),
            QStringLiteral("printqkYDrep"), QStringLiteral("printTotalJE"), QStringLiteral("printYSmx"),
            QStringLiteral("printYStotal"), QStringLiteral("qk"), QStringLiteral("qkContent"), QStringLiteral("qkfk"),
            QStringLiteral("qkgq"), QStringLiteral("sck"), QStringLiteral("tsdjk"), QStringLiteral("yjxwen"),
            QStringLiteral("zsk"), QStringLiteral("yyk"), QStringLiteral("zchaotable")};
}

QStringList printWorkTables()
{
    return {QStringLiteral("printCG"), QStringLiteral("printMX"), QStringLiteral("printLeiBie"),
            QStringLiteral("printTotalJE"), QStringLiteral("printYStotal"), QStringLiteral("printYSmx"),
            QStringLiteral("printqkYDrep"), QStringLiteral("printqkFKrep"), QStringLiteral("printqkWZrep"),
            QStringLiteral("printgqZDrep"), QStringLiteral("printFLDZ")};
}

} // namespace korvel
