#include "acquisitions/duplicatecheck.h"
#include "acquisitions/orderentry.h"
#include "acquisitions/suppliers.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/money.h"
#include "support/blockdelete.h"
#include "support/dbtest.h"

#include <QSqlQuery>

using namespace korvel;
using namespace korvel::acquisitions;
using korvel::test::DbTest;

namespace {

// The boxes 0 to 17 with the required ones filled in.
QStringList requiredBoxes()
{
    QStringList t(kOrderBoxes);
    t[0] = QStringLiteral("甲书店");
    t[1] = QStringLiteral("计算机文化");
    t[kPriceBox] = QStringLiteral("12.50");
    t[kMethodBox] = QStringLiteral("订购");
    t[kOrderDateBox] = QStringLiteral("2003-1-5");
    t[kCopiesBox] = QStringLiteral("3");
    return t;
}

} // namespace

TEST(OrderEntry, ValidationStopsAtTheFirstFault)
{
    struct Case { int box; const char *typed; int failing; const char *message; bool errorIcon; };
    const Case cases[] = {
        {0, "", 0, "图书采购'来 源'不能为空，取消该操作。", true},
        {1, " ", 1, "图书采购'书  名'不能为空，取消该操作。", true},
        {kPriceBox, "", kPriceBox, "图书采购'估 价'不能为空，取消该操作。", true},
        {kMethodBox, "", kMethodBox, "图书采购'采购方式'不能为空，取消该操作。", true},
        {kOrderDateBox, "", kOrderDateBox, "请输入正确的日期格式(例如:2003-01-01)", false},
        {kOrderDateBox, "1/5/2003", kOrderDateBox, "请输入完整的日期格式!(例如:2003-01-01)", false},
        {kOrderDateBox, "2003-13-40", kOrderDateBox, "请输入正确的日期格式(例如:2003-01-01)", false},
        {kOrderDateBox, "2003-02-29", kOrderDateBox, "请输入正确的日期格式(例如:2003-01-01)", false},
        {kCopiesBox, "", kCopiesBox, "图书采购'预定册数'不能为空，取消该操作。", true},
        {kCopiesBox, "2.5", kCopiesBox, "无效数字格式，取消该操作。", true},
        {kPagesBox, "12a", kPagesBox, "无效数字格式，取消该操作。", true},
        {kPagesBox, "-3", kPagesBox, "无效数字格式，取消该操作。", true},
        {kPriceBox, "12.345", kPriceBox, "无效数字格式，取消该操作。", true},
        {kPriceBox, "1,000", kPriceBox, "无效数字格式，取消该操作。", true},
        {kCopiesBox, "99999999999", kCopiesBox, "无效数字格式，取消该操作。", true},
    };
    for (const Case &c : cases) {
        QStringList t = requiredBoxes();
        t[c.box] = QString::fromUtf8(c.typed);
        const OrderValidation v = validateOrder(t);
        EXPECT_FALSE(v.ok) << c.typed;
        EXPECT_EQ(v.box, c.failing) << c.typed;
        EXPECT_EQ(v.message, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(v.errorIcon, c.errorIcon) << c.typed;
    }

    QStringList t = requiredBoxes();
    t[kPagesBox] = QStringLiteral("320");
    t[kClassBox] = QStringLiteral("tp312");
    t[2] = QStringLiteral("O'Brien");
    const OrderValidation v = validateOrder(t);
    ASSERT_TRUE(v.ok) << v.message.toStdString();
    EXPECT_EQ(v.values[kOrderDateBox].toDate(), QDate(2003, 1, 5));
    EXPECT_EQ(v.values[kPriceBox].value<Money>().fen(), 1250);
    EXPECT_EQ(v.values[kPagesBox].toLongLong(), 320);
    EXPECT_EQ(v.values[kCopiesBox].toLongLong(), 3);
    EXPECT_EQ(v.values[kClassBox].toString(), QStringLiteral("TP312"));
    EXPECT_EQ(v.values[2].toString(), QStringLiteral("O'Brien"));
    EXPECT_TRUE(v.values[3].isNull());
}

TEST(OrderEntry, NumberBoxesShowTheirNumber)
{
    EXPECT_EQ(numberBoxText(kPriceBox, QStringLiteral("12.5")), QStringLiteral("12.50"));
    EXPECT_EQ(numberBoxText(kPriceBox, QStringLiteral("12")), QStringLiteral("12.00"));
    EXPECT_FALSE(numberBoxText(kPriceBox, QStringLiteral("abc")));
    EXPECT_EQ(numberBoxText(kPagesBox, QStringLiteral("0320")), QStringLiteral("320"));
    EXPECT_FALSE(numberBoxText(kCopiesBox, QStringLiteral("2.5")));
    EXPECT_EQ(isbnPrefix(QStringLiteral("7-5004-1234-7")), QStringLiteral("7-5004"));
    EXPECT_EQ(isbnPrefix(QStringLiteral("7500412347")), QString());
}

class OrderStoreTest : public DbTest {
protected:
    qint64 save(const QStringList &boxes)
    {
        Connection c = connect();
        OrderStore store(c);
        const OrderValidation v = validateOrder(boxes);
        EXPECT_TRUE(v.ok) << v.message.toStdString();
        return store.insert(v.values, QStringLiteral("li"));
    }
};

TEST_P(OrderStoreTest, ReadUpdateAndNavigationSet)
{
    QStringList boxes = requiredBoxes();
    boxes[2] = QStringLiteral("张三");
    const qint64 id = save(boxes);
    ASSERT_EQ(id, 1);
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, status) VALUES (5, 'b', 2), (3, 'c', 1)"));
    Connection c = connect();
    OrderStore store(c);
    EXPECT_EQ(store.ids({}), (QList<qint64>{1, 3, 5}));
    EXPECT_EQ(store.openIds(), (QList<qint64>{1, 3}));
    EXPECT_EQ(store.ids({QStringLiteral(" WHERE bookname = ?"), {QStringLiteral("c")}}), QList<qint64>{3});

    const auto texts = store.readOrder(id);
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->size(), kBatchBox + 1);
    EXPECT_EQ(texts->at(kOrderDateBox), QStringLiteral("2003-01-05"));
    EXPECT_EQ(texts->at(kPriceBox), QStringLiteral("12.50"));
    EXPECT_EQ(texts->at(kCopiesBox), QStringLiteral("3"));
    EXPECT_EQ(texts->at(kPagesBox), QString());
    EXPECT_EQ(store.readOrder(99), QStringList());

    // Only the changed boxes are written: a column changed elsewhere meanwhile stays.
    exec(QStringLiteral("UPDATE cgk SET publisher = 'elsewhere' WHERE cgkid = 1"));
    boxes[kPriceBox] = QStringLiteral("8.8");
    boxes[2].clear();
    const OrderValidation v = validateOrder(boxes);
    ASSERT_TRUE(v.ok);
    ASSERT_TRUE(store.update(id, {kPriceBox, 2}, v.values)) << store.errorText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM cgk WHERE cgkid = 1").arg(c.dialect().fen(QStringLiteral("price"))))
                  .toLongLong(),
              880);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT author FROM cgk WHERE cgkid = 1")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT publisher FROM cgk WHERE cgkid = 1")).toString(), QStringLiteral("elsewhere"));
    EXPECT_TRUE(store.update(id, {}, v.values));   // nothing changed: nothing run
    EXPECT_FALSE(store.update(99, {kPriceBox}, v.values));
}

TEST_P(OrderStoreTest, BoxChecksAgainstSuppliersCodesAndPublishers)
{
    exec(QStringLiteral("INSERT INTO cggys (publisher, pubclass) VALUES ('O''Brien书店', '销售商')"));
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-5004', '北京', '某出版社')"));
    Connection c = connect();
    OrderStore store(c);
    EXPECT_EQ(store.supplierExists(QStringLiteral("O'Brien书店")), true);
    EXPECT_EQ(store.supplierExists(QStringLiteral("甲书店")), false);

    EXPECT_EQ(store.codeExists(CodeKind::Size, QStringLiteral("16开")), false);
    ASSERT_TRUE(store.addCode(CodeKind::Size, QStringLiteral("16开")));
    EXPECT_EQ(store.codeExists(CodeKind::Size, QStringLiteral("16开")), true);
    ASSERT_TRUE(store.addCode(CodeKind::PurchaseMethod, QStringLiteral("订购")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'cgkcgff' AND code = '订购'")).toInt(), 1);
    EXPECT_EQ(boxCodeKind(13), CodeKind::Language);
    EXPECT_EQ(missingCodeQuestion(CodeKind::Language, QStringLiteral("世界语")),
              QStringLiteral("作品语言：‘世界语’不存在，是否添加。"));

    const auto found = store.publisherOfIsbn(QStringLiteral("7-5004-1234-7"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->publisher, QStringLiteral("某出版社"));
    EXPECT_EQ(found->place, QStringLiteral("北京"));
    EXPECT_FALSE(store.publisherOfIsbn(QStringLiteral("7-111-23456-1")));
}

TEST_P(OrderStoreTest, DuplicateCheckSearchesThreePlaces)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, isbn, publisher, bookcount) "
                        "VALUES (1, '计算机基础', '7-5004-1234-7', 'p', 2)"));
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, isbn, status, bookcount) VALUES "
                        "(1, 'C语言计算机', '7-111-23456-1', 0, 4), (2, '计算机网络', NULL, 2, 1)"));
    exec(QStringLiteral("INSERT INTO taoluTable (bookname, author, isbn, publisher, pubplace, lagclass, price) "
                        "VALUES ('计算机图形学', 'a', '7-5004-1234-7', '某出版社', '北京', 'chi', 9)"));
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (2, 'Children''s 100%')"));
    Connection c = connect();
    DuplicateCheck check(c);

    auto rows = check.search(QStringLiteral("计算机"), false);
    ASSERT_TRUE(rows) << check.errorText().toStdString();
    QStringList statuses;
    for (const QStringList &r : *rows)
        statuses << r.at(1);
    EXPECT_EQ(statuses, (QStringList{"套录库", "已编目", "预定中"})); // ordered by 状态; status 2 not listed
    EXPECT_EQ(rows->at(0).at(6), QString());                   // a store record has no count
    EXPECT_EQ(rows->at(2).at(6), QStringLiteral("4"));

    // Title containment ignores letter case; "%" and "'" match themselves.
    EXPECT_EQ(check.search(QStringLiteral("children's 100%"), false)->size(), 1);
    EXPECT_EQ(check.search(QStringLiteral("100%x"), false)->size(), 0);
    // ISBN: equal.
    rows = check.search(QStringLiteral("7-5004-1234-7"), true);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2);
    EXPECT_EQ(check.search(QStringLiteral("7-5004-1234"), true)->size(), 0);

    // Copying a store record leaves the order's own boxes empty.
    const QString storeId = check.search(QStringLiteral("图形"), false)->at(0).at(0);
    const auto copied = check.copyFoundRecord(DuplicateCheck::inStore(), storeId);
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->size(), kBatchBox + 1);
    EXPECT_EQ(copied->at(1), QStringLiteral("计算机图形学"));
    EXPECT_EQ(copied->at(kPublisherBox), QStringLiteral("某出版社"));
    for (int box : {0, 3, 13, kPriceBox, kMethodBox, kCopiesBox})
        EXPECT_EQ(copied->at(box), QString()) << box;
    // An order copies boxes 0 to 15.
    exec(QStringLiteral("UPDATE cgk SET bookfrom = '甲书店', price = 3.5, cgff = '订购' WHERE cgkid = 1"));
    const auto order = check.copyFoundRecord(QStringLiteral("预定中"), QStringLiteral("1"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->at(0), QStringLiteral("甲书店"));
    EXPECT_EQ(order->at(kPriceBox), QStringLiteral("3.50"));
    EXPECT_EQ(order->at(kMethodBox), QStringLiteral("订购"));
    EXPECT_EQ(order->at(kCopiesBox), QString());
    EXPECT_EQ(check.copyFoundRecord(DuplicateCheck::catalogued(), QStringLiteral("99")), QStringList());
}

TEST_P(OrderStoreTest, SuppliersAddEditAndDeleteAllOrNone)
{
    Connection c = connect();
    SupplierStore s(c);
    const QString name = QStringLiteral("O'Brien书店");
    QStringList values = {name, QStringLiteral("北京"), QStringLiteral("某路1号"), QString(), QStringLiteral("123"),
                          QString(), QString(), QString(), QStringLiteral("销售商")};
    QString message;
    EXPECT_EQ(validateSupplier(values, &message), -1);
    ASSERT_TRUE(s.insert(values)) << s.errorText().toStdString();
    EXPECT_EQ(s.exists(name), true);
    EXPECT_FALSE(s.insert(values)); // the name is the key
    EXPECT_TRUE(scalar(QStringLiteral("SELECT zipcode FROM cggys")).isNull());
    EXPECT_EQ(supplierExistsText(name), QStringLiteral("单位名称'O'Brien书店'已经存在，取消该操作。"));

    values[4].clear();
    values[8] = QStringLiteral("出版商");
    ASSERT_TRUE(s.update(name, {4, 8}, values));
    const auto rows = s.list({}, QStringLiteral(" ORDER BY pubclass DESC"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0).at(4), QString());
    EXPECT_FALSE(scalar(QStringLiteral("SELECT tel FROM cggys")).isNull()); // an empty text, not Null
    EXPECT_EQ(rows->at(0).at(8), QStringLiteral("出版商"));
    EXPECT_FALSE(s.update(QStringLiteral("gone"), {1}, values));

    exec(QStringLiteral("INSERT INTO cggys (publisher, pubclass) VALUES ('乙', '出版商')"));
    // The second delete fails: neither row goes.
    ASSERT_EQ(korvel::test::blockDelete(c, QStringLiteral("cggys"), QStringLiteral("publisher"), QStringLiteral("乙")),
              QString());
    EXPECT_FALSE(s.remove({name, QStringLiteral("乙")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cggys")).toInt(), 2);

    QString why;
    EXPECT_EQ(validateSupplier({QStringLiteral("a"), QStringLiteral("b"), QString()}, &why), 2);
    EXPECT_EQ(why, QStringLiteral("‘通讯地址’输入不能为空，取消该操作。"));
    EXPECT_EQ(validateSupplier({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, &why), 8);
}

KORVEL_DB_TESTS(OrderStoreTest);
