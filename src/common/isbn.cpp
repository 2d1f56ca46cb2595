#include "common/isbn.h"
#include "common/database.h"
#include "common/globals.h"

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

namespace {

QString checkHyphenated(const QString &isbn, bool exact)
{
    if (isbn.size() != 13)
        return QStringLiteral("Error:ISBN格式错误.ISBN号长度应该为13位");
    if (isbn.count(QLatin1Char('-')) != 3)
        return QStringLiteral("Error:ISBN格式错误.ISBN号应该分为4段") + kCrLf
               + QStringLiteral("      第一段:国家、区域或语言集号") + kCrLf
               + QStringLiteral("      第二段:出版商代号") + kCrLf
               + QStringLiteral("      第三段:图书号") + kCrLf
               + QStringLiteral("      第四段:校验位") + kCrLf;

    const QStringList parts = isbn.split(QLatin1Char('-'));
    static const char *const names[3] = {"ISBN号第一段:国家、区域或语言集号", "ISBN号第二段:出版商代号",
                                         "ISBN号第三段:图书号"};
    const QString indent(7, QLatin1Char(' '));
    QString complaints;
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        if (parts[i].isEmpty())
            complaints += indent + name + QStringLiteral("不能为空！") + kCrLf;
        else if (!allDigits(exact ? parts[i] : parts[i].trimmed()))
            complaints += indent + name + QStringLiteral("只能为数字！") + kCrLf;
    }
    if (parts[3].isEmpty())
        complaints += indent + QStringLiteral("ISBN号第四段:校验位不能为空！") + kCrLf;
    else if (parts[3].size() > 1)
        complaints += indent + QStringLiteral("ISBN号第四段:校验位只应为一位字符！") + kCrLf;
    if (!complaints.isEmpty())
        return QStringLiteral("ISBN格式错误！") + kCrLf + complaints;

    QString bare = isbn;
    bare.remove(QLatin1Char('-'));
    if (!allDigits(QStringView(bare).left(9)))
        return QStringLiteral("Error:ISBN格式错误.ISBN号除校验位外只能为数字字符");
    const QString given = exact ? bare.right(1) : bare.right(1).toUpper();
    if (given != QString(isbn10CheckChar(bare.left(9))))
        return QStringLiteral("Error:ISBN号校验位错误");
    return QStringLiteral("yes");
}

} // namespace

QString checkISBN(const QString &isbn)
{
    return checkHyphenated(isbn, false);
}

QString checkISBNExact(const QString &isbn)
{
    return checkHyphenated(isbn, true);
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
    if (s.size() == 13 && allDigits(s)) {
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += (i % 2 == 0 ? 1 : 3) * (s.at(i).unicode() - '0');
        const int check = (10 - sum % 10) % 10;
        return s.at(12).unicode() - '0' == check ? BareIsbnCheck::Right : BareIsbnCheck::Wrong;
    }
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

} // namespace korvel
