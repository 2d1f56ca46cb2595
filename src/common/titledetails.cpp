#include "common/titledetails.h"
#include "common/database.h"
#include "common/money.h"
#include "common/copystates.h"

#include <QSqlQuery>

namespace korvel::titledetails {

namespace {

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

bool readTitle(Connection &conn, qint64 zskid, CallNumber callNumber, Title *title, bool *found, QString *error)
{
    *found = false;
    *title = Title();
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT classcode, isbn, bookname, author, publisher, pubplace, pubdate, docclass, "
                                  "lagclass, edition, measure, pages, bookcount, zch, fzqfh FROM zsk WHERE zskid = ?"),
                   {zskid}, &q)) {
        *error = conn.errorText();
        return false;
    }
    if (!q.next())
        return true;
    *found = true;
    title->labels << text(q.value(0)) + QLatin1Char('/') + text(q.value(13))
                         + (callNumber == CallNumber::WithMark ? text(q.value(14)) : QString());
    for (int i = 1; i <= 11; ++i)
        title->labels << text(q.value(i));
    title->bookname = text(q.value(2));
    title->bookcount = text(q.value(12));
    return true;
}

bool readCopies(Connection &conn, qint64 zskid, DueDates dueDates, QList<Copy> *copies, QString *error)
{
    copies->clear();
    const QString live = dueDates == DueDates::LiveCopies
                             ? QStringLiteral(" AND ") + copystate::heldCondition(QStringLiteral("sck.bookstatus"))
                             : QString();
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT sck.barcode, sck.rollcode, sck.bookplace, %1, sck.bookstatus, "
                                  "sck.borrowstatus, jhsk.yhdate FROM sck LEFT JOIN jhsk ON sck.barcode = jhsk.barcode%2 "
                                  "WHERE sck.zskid = ? ORDER BY sck.sckid")
                       .arg(conn.dialect().fen(QStringLiteral("sck.price")), live),
                   {zskid}, &q)) {
        *error = conn.errorText();
        return false;
    }
    while (q.next()) {
        Copy c;
        c.barcode = text(q.value(0));
        c.rollcode = text(q.value(1));
        c.bookplace = text(q.value(2));
        if (const std::optional<Money> m = Money::fromFenVariant(q.value(3)))
            c.price = m->toString();
        c.bookstatus = text(q.value(4));
        c.borrowable = !q.value(5).isNull() && q.value(5).toInt() == 1 ? QStringLiteral("是") : QStringLiteral("否");
        const QDate due = toDate(q.value(6));
        if (due.isValid())
            c.dueDate = due.toString(QStringLiteral("yyyy/MM/dd"));
        copies->append(c);
    }
    return true;
}

} // namespace korvel::titledetails
