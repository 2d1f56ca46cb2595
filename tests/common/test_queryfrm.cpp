#include "common/database.h"
#include "common/querybuilder.h"
#include "common/ui/queryfrm.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace korvel;
using korvel::test::DbTest;

namespace korvel {
// Failures show the fragment and its values.
void PrintTo(const SqlWhere &w, std::ostream *os)
{
    QStringList values;
    for (const QVariant &v : w.values)
        values << v.toString();
    *os << '"' << w.text.toStdString() << "\" [" << values.join(QStringLiteral(", ")).toStdString() << ']';
}
} // namespace korvel
using korvel::test::fakeUi;

namespace {

// The fields of a write-off list, as one of the callers gives them.
const QString kColumns = QStringLiteral("bookname,cause,outdate,price,operater");
const QString kCaptions = QStringLiteral("书名,注销原因,注销日期,价格,登记员");
const QString kTypes = QStringLiteral("字符,字符,日期,数字,字符");
enum { Name, Cause, Date, Price, Operator };

QueryBuilder builder(Backend b = Backend::SQLite)
{
    QueryBuilder q{Dialect(b)};
    q.setFields(QueryBuilder::parseFields(kColumns, kCaptions, kTypes));
    return q;
}

struct Received : QueryTarget {
    int calls = 0;
    SqlWhere where;
    QString orderby;
    void loadData(const SqlWhere &w, const QString &o) override
    {
        ++calls;
        where = w;
        orderby = o;
    }
};

} // namespace

TEST(QueryBuilderTest, ConditionsFollowTheFieldTypeAndBindWhatWasTyped)
{
    struct Case {
        int field;
        const char16_t *word;
        QString value;
        QString sqlite;   // "" when the value adds no condition
        QVariantList values;
    };
    const QString slashed = QStringLiteral("strftime('%Y/%m/%d',outdate)");
    const Case cases[] = {
        {Name, u"等于", QStringLiteral("数学"), QStringLiteral("bookname=?"), {QStringLiteral("数学")}},
        {Name, u"等于", QStringLiteral("Children's"), QStringLiteral("bookname=?"), {QStringLiteral("Children's")}},
        {Name, u"不等于", QStringLiteral(" a "), QStringLiteral("bookname<>?"), {QStringLiteral(" a ")}},
        // "%" and "_" stay wildcards; the escape character itself is escaped.
        {Name, u"包含", QStringLiteral("50%!"), QStringLiteral("korvel_fold(bookname) LIKE korvel_fold(?) ESCAPE '!'"),
         {QStringLiteral("%50%!!%")}},
        {Name, u"大于", QStringLiteral("x"), QString(), {}},                 // not a text operator
        {Price, u"不小于", QStringLiteral("20"), QStringLiteral("price>=CAST(? AS NUMERIC)"), {QStringLiteral("20")}},
        {Price, u"小于", QStringLiteral("-3"), QStringLiteral("price<CAST(? AS NUMERIC)"), {QStringLiteral("-3")}},
        {Price, u"等于", QStringLiteral("12a"), QString(), {}},
        {Price, u"等于", QStringLiteral("1,000"), QString(), {}},
        {Price, u"等于", QStringLiteral("1e3"), QString(), {}},
        {Price, u"等于", QStringLiteral(" 12"), QString(), {}},
        {Price, u"包含", QStringLiteral("12"), QString(), {}},
        {Date, u"等于", QStringLiteral("2003-__-__"), slashed + QStringLiteral(" Like ?"), {QStringLiteral("2003/__/__")}},
        {Date, u"不等于", QStringLiteral("2003-__-__"), slashed + QStringLiteral(" Not Like ?"),
         {QStringLiteral("2003/__/__")}},
        {Date, u"大于", QStringLiteral("2003-05-__"), slashed + QStringLiteral(" >?"), {QStringLiteral("2003/05/99")}},
        {Date, u"不大于", QStringLiteral("2003-__-__"), slashed + QStringLiteral(" <=?"), {QStringLiteral("2003/99/99")}},
        {Date, u"不小于", QStringLiteral("2003-__-__"), slashed + QStringLiteral(" >=?"), {QStringLiteral("2003/00/00")}},
        {Date, u"小于", QStringLiteral("2003-05-0_"), slashed + QStringLiteral(" <?"), {QStringLiteral("2003/05/00")}},
        {Date, u"等于", QStringLiteral("____-__-__"), QString(), {}},
        {Date, u"等于", QStringLiteral("2003'-05-01"), QString(), {}},
        {Name, u"等于", QString(), QString(), {}},
    };
    const QueryBuilder q = builder();
    for (const Case &c : cases) {
        const SqlWhere w = q.condition(c.field, QString::fromUtf16(c.word), c.value);
        EXPECT_EQ(w.text, c.sqlite) << c.value.toStdString();
        EXPECT_EQ(w.values, c.values) << c.value.toStdString();
    }
    EXPECT_EQ(builder(Backend::PostgreSQL).condition(Name, QStringLiteral("包含"), QStringLiteral("Ab")).text,
              QStringLiteral("korvel_fold(bookname) LIKE korvel_fold(?) ESCAPE '!'"));
    EXPECT_EQ(builder(Backend::PostgreSQL).condition(Date, QStringLiteral("大于"), QStringLiteral("2003-05-__")).text,
              QStringLiteral("to_char(outdate,'YYYY/MM/DD') >?"));
}

TEST(QueryBuilderTest, GroupsShownTextsAndSortList)
{
    QueryBuilder q = builder();
    EXPECT_TRUE(q.where().isEmpty());
    EXPECT_FALSE(q.closeGroup());
    EXPECT_TRUE(q.closedGroups().isEmpty());

    ASSERT_TRUE(q.addCondition(Name, QStringLiteral("等于"), QStringLiteral("Children's")));
    EXPECT_FALSE(q.addCondition(Price, QStringLiteral("等于"), QStringLiteral("12a")));
    ASSERT_TRUE(q.addCondition(Price, QStringLiteral("等于"), QStringLiteral("12.5")));
    EXPECT_EQ(q.shownGroup(), QStringLiteral("书名'等于'Children''s;价格'等于'12.5"));
    const QVariantList first{QStringLiteral("Children's"), QStringLiteral("12.5")};
    EXPECT_EQ(q.where(), (SqlWhere{QStringLiteral("bookname=? And price=CAST(? AS NUMERIC)"), first}));
    ASSERT_TRUE(q.closeGroup());
    EXPECT_EQ(q.where(), (SqlWhere{QStringLiteral("(bookname=? And price=CAST(? AS NUMERIC))"), first}));
    EXPECT_EQ(q.shownGroup(), QString());
    ASSERT_TRUE(q.addCondition(Cause, QStringLiteral("等于"), QStringLiteral("丢失")));
    ASSERT_TRUE(q.closeGroup());
    ASSERT_TRUE(q.addCondition(Operator, QStringLiteral("等于"), QStringLiteral("a")));
    EXPECT_EQ(q.where(), (SqlWhere{QStringLiteral("(bookname=? And price=CAST(? AS NUMERIC)) OR (cause=?) OR (operater=?)"),
                                   first + QVariantList{QStringLiteral("丢失"), QStringLiteral("a")}}));
    EXPECT_EQ(q.closedGroups(), QStringList({QStringLiteral("书名'等于'Children''s;价格'等于'12.5"),
                                             QStringLiteral("注销原因'等于'丢失")}));

    EXPECT_TRUE(q.addOrder(QStringLiteral("注销日期"), false));
    EXPECT_TRUE(q.addOrder(QStringLiteral("书名"), true));
    EXPECT_FALSE(q.addOrder(QStringLiteral("无此项"), true));
    EXPECT_EQ(q.orderBy(), QStringLiteral("outdate Desc,bookname Asc"));
    EXPECT_EQ(q.shownOrder(), QStringLiteral("'注销日期'降;'书名'升"));

    q.clear();
    EXPECT_TRUE(q.where().isEmpty());
    EXPECT_TRUE(q.where().values.isEmpty());
    EXPECT_EQ(q.orderBy(), QString());
    EXPECT_EQ(q.fields().size(), 5);
}

TEST(QueryBuilderTest, FieldListsAndTypeWords)
{
    const auto f = QueryBuilder::parseFields(QStringLiteral("a,b"), QStringLiteral("A, B,C"),
                                             QStringLiteral("数字,日期,其他"));
    ASSERT_EQ(f.size(), 3);   // the captions set the count
    EXPECT_EQ(f[1].caption, QStringLiteral(" B"));
    EXPECT_EQ(f[0].type, FieldType::Number);
    EXPECT_EQ(f[1].type, FieldType::Date);
    EXPECT_EQ(f[2].type, FieldType::Text);
    EXPECT_EQ(f[2].column, QString());
    EXPECT_TRUE(QueryBuilder::parseFields(QString(), QString(), QString()).isEmpty());
    // Two fields with one caption: the sort list takes the first.
    QueryBuilder q;
    q.setFields(QueryBuilder::parseFields(QStringLiteral("x,y"), QStringLiteral("同,同"),
                                          QStringLiteral("字符,字符")));
    q.addOrder(QStringLiteral("同"), true);
    EXPECT_EQ(q.orderBy(), QStringLiteral("x Asc"));
}

class QueryWhereTest : public DbTest {
protected:
    // The ids that a built condition finds in zxk, in id order.
    static QList<int> ids(Connection &c, const SqlWhere &where)
    {
        QString sql = QStringLiteral("SELECT id FROM zxk");
        if (!where.isEmpty())
            sql += QStringLiteral(" where ") + where.text;
        sql += QStringLiteral(" order by id");
        QSqlQuery r;
        QList<int> found;
        EXPECT_TRUE(c.exec(sql, where.values, &r)) << sql.toStdString() << ": " << c.errorText().toStdString();
        while (r.next())
            found << r.value(0).toInt();
        return found;
    }
    static QueryBuilder builderFor(const Connection &c)
    {
        QueryBuilder q{c.dialect()};
        q.setFields(QueryBuilder::parseFields(kColumns, kCaptions, kTypes));
        return q;
    }
};

// The texts the builder makes run unchanged on both backends and find the
// rows they mean.
TEST_P(QueryWhereTest, BuiltConditionsFindTheirRowsOnBothBackends)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE zxk (id INTEGER, bookname VARCHAR(60), cause VARCHAR(20), "
                                      "outdate %1, price NUMERIC(12,2), operater VARCHAR(20))")
                           .arg(d.dateType())));
    struct Row { int id; const char16_t *name; QDate date; double price; };
    const Row rows[] = {
        {1, u"计算机网络", QDate(2003, 6, 1), 25},
        {2, u"C语言与计算机", QDate(2003, 5, 20), 12.5},
        {3, u"数学分析", QDate(2003, 7, 1), 30},
        {4, u"Children's Books", QDate(2002, 12, 31), 8},
        {5, u"Computer Basics", QDate(2003, 5, 1), 20},
        {6, u"Children", QDate(), 1000},
        {7, u"Children's", QDate(), 5},
    };
    for (const Row &r : rows)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zxk (id, bookname, outdate, price) VALUES (?, ?, ?, ?)"),
                           {r.id, QString::fromUtf16(r.name), d.dateParam(r.date), r.price}))
            << c.errorText().toStdString();

    struct Cond { int field; const char16_t *word; QString value; };
    struct Case { std::vector<Cond> conds; QList<int> ids; };
    const Case cases[] = {
        {{{Name, u"包含", QStringLiteral("计算机")}, {Date, u"大于", QStringLiteral("2003-05-__")}}, {1}},
        {{{Name, u"等于", QStringLiteral("Children's")}}, {7}},
        {{{Name, u"包含", QStringLiteral("computer")}}, {5}},
        {{{Name, u"包含", QStringLiteral("'s B")}}, {4}},
        {{{Date, u"等于", QStringLiteral("2003-05-__")}}, {2, 5}},
        {{{Date, u"不等于", QStringLiteral("2003-05-__")}}, {1, 3, 4}},
        {{{Date, u"等于", QStringLiteral("2003-05-20")}}, {2}},
        {{{Date, u"不大于", QStringLiteral("2003-05-__")}}, {2, 4, 5}},
        {{{Date, u"小于", QStringLiteral("2003-__-__")}}, {4}},
        {{{Price, u"不小于", QStringLiteral("20")}}, {1, 3, 5, 6}},
        {{{Price, u"等于", QStringLiteral("12.5")}}, {2}},
        {{{Price, u"等于", QStringLiteral("1,000")}}, {1, 2, 3, 4, 5, 6, 7}},
        {{{Price, u"大于", QStringLiteral("1e3")}, {Price, u"大于", QStringLiteral("25")}}, {3, 6}},
    };
    for (const Case &k : cases) {
        QueryBuilder q = builderFor(c);
        for (const Cond &cond : k.conds)
            q.addCondition(cond.field, QString::fromUtf16(cond.word), cond.value);
        q.addOrder(QStringLiteral("价格"), true);
        EXPECT_EQ(ids(c, q.where()), k.ids) << q.where().text.toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT id FROM zxk order by ") + q.orderBy()))
            << c.errorText().toStdString();
    }
}

// What the user types is searched for as itself: an apostrophe or a
// backslash is no quote or escape on either backend, and 包含 finds the same
// rows on both ("%" and "_" are its wildcards, nothing else).
TEST_P(QueryWhereTest, ApostrophesAndBackslashesMatchThemselvesOnBothBackends)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE zxk (id INTEGER, bookname VARCHAR(60), cause VARCHAR(20), "
                                      "outdate %1, price NUMERIC(12,2), operater VARCHAR(20))")
                           .arg(c.dialect().dateType())));
    const QString names[] = {QStringLiteral("C:\\temp"), QStringLiteral("O'Neil"), QStringLiteral("a\\'b"),
                             QStringLiteral("a\\%b"), QStringLiteral("50%off"), QStringLiteral("500"),
                             QStringLiteral("Hi!"), QStringLiteral("a_b"), QStringLiteral("axb"),
                             QStringLiteral("\\\\")};
    for (int i = 0; i < int(std::size(names)); ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zxk (id, bookname) VALUES (?, ?)"), {i + 1, names[i]}));

    struct Case { const char16_t *word; QString value; QList<int> ids; };
    const Case cases[] = {
        {u"等于", QStringLiteral("C:\\temp"), {1}},
        {u"等于", QStringLiteral("O'Neil"), {2}},
        {u"等于", QStringLiteral("a\\'b"), {3}},
        {u"等于", QStringLiteral("\\\\"), {10}},
        {u"不等于", QStringLiteral("O'Neil"), {1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {u"包含", QStringLiteral("\\"), {1, 3, 4, 10}},
        {u"包含", QStringLiteral("\\\\"), {10}},
        {u"包含", QStringLiteral("\\'"), {3}},
        {u"包含", QStringLiteral("\\%"), {1, 3, 4, 10}},   // "%" stays a wildcard after a backslash
        {u"包含", QStringLiteral("'"), {2, 3}},
        {u"包含", QStringLiteral("o'n"), {2}},
        {u"包含", QStringLiteral("50%"), {5, 6}},
        {u"包含", QStringLiteral("a_b"), {8, 9}},
        {u"包含", QStringLiteral("!"), {7}},
        {u"包含", QStringLiteral("i!"), {7}},
    };
    for (const Case &k : cases) {
        QueryBuilder q = builderFor(c);
        ASSERT_TRUE(q.addCondition(Name, QString::fromUtf16(k.word), k.value));
        EXPECT_EQ(ids(c, q.where()), k.ids) << k.value.toStdString();
    }
}

KORVEL_DB_TESTS(QueryWhereTest);

namespace {
void type(QLineEdit *box, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

void clickRow(QListWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

class QueryFrmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frm.builder().setDialect(Dialect(Backend::SQLite));
        frm.passForm = &target;
        frm.LoadCombo(kColumns, kCaptions, kTypes);
        frm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
        fields = frm.findChild<QListWidget *>(QStringLiteral("LFields"));
        ops = frm.findChild<QComboBox *>(QStringLiteral("cFuhao"));
        value = frm.findChild<QLineEdit *>(QStringLiteral("lSql"));
        shown = frm.findChild<QTextEdit *>(QStringLiteral("signSql"));
        orderBox = frm.findChild<QComboBox *>(QStringLiteral("cOrderby"));
        ASSERT_TRUE(fields && ops && value && shown && orderBox);
    }
    void click(const char *name)
    {
        QWidget *w = frm.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Chooses a field and an operator the way a user does, then types and
    // presses Enter in the value box.
    void enter(int field, int opIndex, const QString &typed, bool ime = false)
    {
        clickRow(fields, field);
        ops->setFocus();
        while (ops->currentIndex() < opIndex)
            QTest::keyClick(ops, Qt::Key_Down);
        value->setFocus();
        value->setCursorPosition(0);
        if (ime)
            type(value, typed);
        else
            QTest::keyClicks(value, typed);
        QTest::keyClick(value, Qt::Key_Return);
    }

    Received target;
    QueryFrm frm;
    QListWidget *fields = nullptr;
    QComboBox *ops = nullptr;
    QLineEdit *value = nullptr;
    QTextEdit *shown = nullptr;
    QComboBox *orderBox = nullptr;
};

// The field list's lines stand apart in the designed font: each row is at
// least two pixels more than a line of text.
TEST_F(QueryFrmTest, FieldListLinesDoNotTouch)
{
    ASSERT_GE(fields->count(), 2);
    EXPECT_TRUE(QFontInfo(fields->font()).family().contains(QStringLiteral("UMing")))
        << QFontInfo(fields->font()).family().toStdString();
    const int pitch = fields->visualItemRect(fields->item(1)).top() - fields->visualItemRect(fields->item(0)).top();
    EXPECT_GE(pitch, QFontMetrics(fields->font()).height() + 2);
}

TEST_F(QueryFrmTest, ConditionsTypedByTheUserReachTheTargetAfterOk)
{
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("统计条件"));
    EXPECT_EQ(ops->count(), 3);   // text field chosen on load: 等于 不等于 包含
    enter(Name, 2, QStringLiteral("计算机"), true);
    EXPECT_EQ(value->displayText(), QString());
    clickRow(fields, Date);
    EXPECT_EQ(ops->count(), 6);
    EXPECT_EQ(value->displayText(), QStringLiteral("____-__-__"));
    enter(Date, 2, QStringLiteral("200305"));
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("书名'包含'计算机;注销日期'大于'2003-05-__"));
    EXPECT_EQ(value->displayText(), QStringLiteral("____-__-__"));
    // A number field ignores a value that is not a decimal number and keeps it.
    enter(Price, 0, QStringLiteral("1,000"));
    EXPECT_EQ(value->displayText(), QStringLiteral("1,000"));

    // Sort: nothing chosen yet gives the message; a chosen field leaves the list.
    click("Label3_1");
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("请选择排序项目，取消该操作。"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    orderBox->setCurrentIndex(orderBox->findText(QStringLiteral("注销日期")));
    click("Label3_1");
    EXPECT_EQ(orderBox->findText(QStringLiteral("注销日期")), -1);
    EXPECT_EQ(frm.findChild<QTextEdit *>(QStringLiteral("lOrderby"))->toPlainText(),
              QStringLiteral("'注销日期'降"));

    EXPECT_EQ(target.calls, 0);
    click("Command1_1");
    EXPECT_FALSE(frm.isVisible());
    ASSERT_EQ(target.calls, 1);
    EXPECT_EQ(target.where.text, QStringLiteral("korvel_fold(bookname) LIKE korvel_fold(?) ESCAPE '!' And "
                                                "strftime('%Y/%m/%d',outdate) >?"));
    EXPECT_EQ(target.where.values, QVariantList({QStringLiteral("%计算机%"), QStringLiteral("2003/05/99")}));
    EXPECT_EQ(target.orderby, QStringLiteral("outdate Desc"));
}

TEST_F(QueryFrmTest, GroupsClearAndClosingWithoutCallback)
{
    click("Command1_0");   // an empty group adds no line
    auto *groups = frm.findChild<QListWidget *>(QStringLiteral("totalSql"));
    EXPECT_EQ(groups->count(), 0);
    enter(Name, 0, QStringLiteral("Children's"), true);
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("书名'等于'Children''s"));
    click("Command1_0");
    EXPECT_EQ(groups->count(), 1);
    EXPECT_EQ(shown->toPlainText(), QString());
    orderBox->setCurrentIndex(0);
    click("Label3_0");
    EXPECT_EQ(orderBox->count(), 4);

    click("Command2");   // 清除: everything goes, every field is offered again
    EXPECT_EQ(groups->count(), 0);
    EXPECT_EQ(orderBox->count(), 5);
    EXPECT_TRUE(frm.builder().where().isEmpty());

    QTest::keyClick(&frm, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(target.calls, 0);
}

TEST_F(QueryFrmTest, OkWithNothingEnteredCallsBackWithEmptyTexts)
{
    enter(Name, 0, QStringLiteral("a"));
    click("Command1_0");
    click("Command2");
    click("Command1_1");
    ASSERT_EQ(target.calls, 1);
    EXPECT_TRUE(target.where.isEmpty());
    EXPECT_TRUE(target.where.values.isEmpty());
    EXPECT_EQ(target.orderby, QString());
}

// Clicking the field that is still current in LFields brings cSql back to it
// after the user moved cSql to another field.
TEST_F(QueryFrmTest, ClickOnTheCurrentFieldBringsTheChosenFieldBack)
{
    auto *chosen = frm.findChild<QComboBox *>(QStringLiteral("cSql"));
    ASSERT_TRUE(chosen);
    clickRow(fields, Name);
    ASSERT_EQ(fields->currentRow(), int(Name));
    chosen->setFocus();
    while (chosen->currentIndex() < Price)
        QTest::keyClick(chosen, Qt::Key_Down);
    ASSERT_EQ(ops->count(), 6);   // the number field's operators

    clickRow(fields, Name);
    EXPECT_EQ(chosen->currentIndex(), int(Name));
    EXPECT_EQ(ops->count(), 3);
    value->setFocus();
    QTest::keyClicks(value, QStringLiteral("abc"));
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("书名'等于'abc"));
    EXPECT_EQ(frm.builder().where(), (SqlWhere{QStringLiteral("bookname=?"), {QStringLiteral("abc")}}));
}
