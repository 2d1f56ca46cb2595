#include "common/isbn.h"
#include "common/database.h"
#include "common/globals.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace korvel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The digits that a bare ISBN's check character is computed from, or empty
// when the text has no ISBN-10 form.
QString nineDigitsOf(const QString &s)
{
    if (s.size() == 13) {
        if (!allDigits(s) || !s.startsWith(QLatin1String("978")))
            return QString();
        return s.mid(3, 9);
    }
    if (s.size() == 10 && allDigits(QStringView(s).left(9)))
        return s.left(9);
    return QString();
}

} // namespace

QChar isbn10CheckChar(const QString &nineDigits)
{
    if (nineDigits.size() != 9 || !allDigits(nineDigits))
        return QChar();
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * (nineDigits.at(i).unicode() - '0');
    const int r = sum % 11;
    if (r == 0)
        return QLatin1Char('0');
    if (r == 1)
        return QLatin1Char('X');
    return QLatin1Char(char('0' + 11 - r));
}

QChar isbn13CheckDigit(const QString &digits)
{
    if (digits.size() < 12 || !allDigits(QStringView(digits).left(12)))
        return QChar();
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (i % 2 == 0 ? 1 : 3) * (digits.at(i).unicode() - '0');
    return QLatin1Char(char('0' + (10 - sum % 10) % 10));
}

namespace {

QString lines(std::initializer_list<QString> parts)
{
    QString text;
    for (const QString &p : parts)
        text += p + kCrLf;
    return text;
}

// A part that reads as a decimal number: digits, an optional sign, one
// decimal point, grouping commas, an exponent, blanks around it.
bool isNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(?=[\d,]*\d|\.\d)[\d,]*(\.\d*)?([eE][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

QString wrongCheck(QChar right, const IsbnRules &rules)
{
    return rules.namesRightCheck ? QStringLiteral("ISBN号校验位错误！应该为") + right
                                 : QStringLiteral("ISBN号校验位错误");
}

// Thirteen digits once the hyphens are taken off: an ISBN-13, bare or in
// five parts (prefix, group, publisher, title, check digit).
QString checkIsbn13(const QString &isbn, const QString &bare, const IsbnRules &rules)
{
    if (isbn.contains(QLatin1Char('-'))) {
        const QStringList parts = isbn.split(QLatin1Char('-'));
        bool fiveParts = parts.size() == 5 && parts.first().size() == 3 && parts.last().size() == 1;
        for (const QString &p : parts)
            fiveParts = fiveParts && !p.isEmpty();
        if (!fiveParts)
            return lines({QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）应该不分段，或者分为5段"),
                          QStringLiteral("      第一段:前缀978或979"), QStringLiteral("      第二段:国家、区域或语言集号"),
                          QStringLiteral("      第三段:出版商代号"), QStringLiteral("      第四段:图书号"),
                          QStringLiteral("      第五段:校验位")});
    }
    if (!allDigits(bare))
        return QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）只能为数字字符");
    if (!bare.startsWith(QLatin1String("978")) && !bare.startsWith(QLatin1String("979")))
        return QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）应以978或979开头");
    const QChar right = isbn13CheckDigit(bare);
    return bare.at(12) == right ? QStringLiteral("yes") : wrongCheck(right, rules);
}

} // namespace

QString checkIsbn(const QString &isbn, const IsbnRules &rules)
{
    QString bare = isbn;
    bare.remove(QLatin1Char('-'));
    if (bare.size() == 13)
        return checkIsbn13(isbn, bare, rules);

    if (isbn.size() != 13)
        return QStringLiteral("ISBN格式错误.ISBN号长度应该为13位（如7-302-02368-9）；"
                              "13位的ISBN号（ISBN-13）可以不分段（如9787302023685），或者分为5段（如978-7-302-02368-5）");
    if (isbn.count(QLatin1Char('-')) != 3)
        return lines({QStringLiteral("ISBN格式错误.ISBN号应该分为4段"), QStringLiteral("      第一段:国家、区域或语言集号"),
                      QStringLiteral("      第二段:出版商代号"), QStringLiteral("      第三段:图书号"),
                      QStringLiteral("      第四段:校验位")});

    const QStringList parts = isbn.split(QLatin1Char('-'));
    static const char *const names[3] = {"ISBN号第一段:国家、区域或语言集号", "ISBN号第二段:出版商代号",
                                         "ISBN号第三段:图书号"};
    const QString indent(7, QLatin1Char(' '));
    auto isNumeric = [&rules](const QString &part) {
        switch (rules.parts) {
        case IsbnRules::Parts::Trimmed: return allDigits(part.trimmed());
        case IsbnRules::Parts::AsTyped: return allDigits(part);
        case IsbnRules::Parts::Numeric: return isNumber(part);
        }
        return false;
    };
    QString complaints;
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        if (parts[i].isEmpty())
            complaints += indent + name + QStringLiteral("不能为空！") + kCrLf;
        else if (!isNumeric(parts[i]))
            complaints += indent + name + QStringLiteral("只能为数字！") + kCrLf;
    }
    if (parts[3].isEmpty())
        complaints += indent + QStringLiteral("ISBN号第四段:校验位不能为空！") + kCrLf;
    else if (parts[3].size() > 1)
        complaints += indent + QStringLiteral("ISBN号第四段:校验位只应为一位字符！") + kCrLf;
    if (!complaints.isEmpty())
        return QStringLiteral("ISBN格式错误！") + kCrLf + complaints;

    if (!allDigits(QStringView(bare).left(9)))
        return QStringLiteral("ISBN格式错误.ISBN号除校验位外只能为数字字符");
    const QChar right = isbn10CheckChar(bare.left(9));
    const QChar given = rules.capitalXOnly ? bare.back() : bare.back().toUpper();
    return given == right ? QStringLiteral("yes") : wrongCheck(right, rules);
}

QString checkISBN(const QString &isbn)
{
    return checkIsbn(isbn, IsbnRules());
}

QString checkISBNExact(const QString &isbn)
{
    IsbnRules exact;
    exact.parts = IsbnRules::Parts::AsTyped;
    exact.capitalXOnly = true;
    return checkIsbn(isbn, exact);
}

BareIsbnCheck checkBareIsbn(const QString &isbn)
{
    QString s = isbn;
    s.remove(QLatin1Char(' '));
    if (s.size() == 10 && allDigits(QStringView(s).left(9))) {
        const QChar last = s.at(9).toUpper();
        if (last != QLatin1Char('X') && !allDigits(QStringView(s).right(1)))
            return BareIsbnCheck::NotBare;
        return last == isbn10CheckChar(s.left(9)) ? BareIsbnCheck::Right : BareIsbnCheck::Wrong;
    }
    if (s.size() == 13 && allDigits(s))
        return s.at(12) == isbn13CheckDigit(s) ? BareIsbnCheck::Right : BareIsbnCheck::Wrong;
    return BareIsbnCheck::NotBare;
}

QString hyphenateISBN(Connection &conn, const QString &isbn)
{
    QString s = isbn;
    s.remove(QLatin1Char(' '));
    const QString nine = nineDigitsOf(s);
    if (nine.isEmpty())
        return s;
    const QString check = isbn10CheckChar(nine);
    const QString group = nine.left(1);
    const QString rest = nine.mid(1);

    // Every candidate prefix in one statement; the shortest one found wins.
    QVariantList prefixes;
    QStringList marks;
    for (int n = 2; n <= 7; ++n) {
        prefixes << group + QLatin1Char('-') + rest.left(n);
        marks << QStringLiteral("?");
    }
    QSqlQuery q;
    if (!conn.isOpen()
        || !conn.exec(QStringLiteral("SELECT DISTINCT c_sbn FROM cbk WHERE c_sbn IN (")
                          + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                      prefixes, &q))
        return s;
    int best = 0;
    while (q.next()) {
        const int n = q.value(0).toString().size() - 2;
        if (n >= 2 && n <= 7 && (best == 0 || n < best))
            best = n;
    }
    if (best == 0)
        return s;
    return group + QLatin1Char('-') + rest.left(best) + QLatin1Char('-') + rest.mid(best)
           + QLatin1Char('-') + check;
}

QString hyphenateISBN(const QString &isbn)
{
    QString s = isbn;
    s.remove(QLatin1Char(' '));
    if (nineDigitsOf(s).isEmpty())
        return s;   // nothing to look up: no database work
    Connection conn;
    if (!conn.open(gConnectionString))
        return s;
    return hyphenateISBN(conn, isbn);
}

TypedIsbn typedIsbn(const QString &typed, const IsbnRules &rules)
{
    QString s = typed;
    s.remove(QLatin1Char(' '));
    if (checkBareIsbn(s) == BareIsbnCheck::Wrong)
        return {s, s.size() == 13 ? checkIsbn(s, rules) : wrongCheck(isbn10CheckChar(s.left(9)), rules)};
    const QString text = hyphenateISBN(s);
    return {text, checkIsbn(text, rules)};
}

} // namespace korvel
