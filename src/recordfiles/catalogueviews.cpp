#include "recordfiles/catalogueviews.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/money.h"
#include "common/titlelistprint.h"

#include <QSqlQuery>

namespace korvel::recordfiles {

namespace {

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QString slashed(const QVariant &v)
{
    const QDate d = toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace

QString withConditions(QString sql, const SqlWhere &where, const QString &orderby)
{
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.text;
    if (!orderby.isEmpty())
        sql += QStringLiteral(" order by ") + orderby;
    return sql;
}

QString ZskExportList::listStatement(const SqlWhere &where, const QString &orderby)
{
    return withConditions(QStringLiteral("select zskid,ISBN,bookname,author,classcode,publisher,bookcount,catatime "
                                         "from zsk"),
                          where, orderby);
}

ExportListRow ZskExportList::readRow(const QSqlQuery &q)
{
    ExportListRow r;
    r.zskid = q.value(0).toLongLong();
    r.isbn = text(q.value(1));
    r.bookname = text(q.value(2));
    r.author = text(q.value(3));
    r.classcode = text(q.value(4));
    r.publisher = text(q.value(5));
    r.bookcount = text(q.value(6));
    r.catatime = slashed(q.value(7));
    return r;
}

bool ZskExportList::count(Connection &conn, const SqlWhere &where, qint64 *titles, QString *error)
{
    const QVariant n = conn.scalar(withConditions(QStringLiteral("select count(*) from zsk"), where, QString()),
                                   where.values);
    if (!n.isValid()) {
        *error = conn.errorText();
        return false;
    }
    *titles = n.toLongLong();
    return true;
}

QString ZskExportList::printStatement(const SqlWhere &where, const QString &orderby)
{
    return withConditions(QStringLiteral("Select bookname,author,classcode,publisher,bookcount From zsk"), where,
                          orderby);
}

Report ZskExportList::report()
{
    return titleListReport({QStringLiteral("图书检索一览表"), QStringLiteral("分 类 号"), QStringLiteral("classcode"),
                            QStringLiteral("bookcount"), 960});
}

bool TaoluBrowse::load(Connection &conn, const SqlWhere &where, const QString &orderby, QList<TaoluListRow> *rows,
                       QString *error)
{
    QSqlQuery q;
    if (!conn.execStreamed(withConditions(QStringLiteral("select zskid,bookname,author,ISBN,classcode,pages,measure,"
                                                         "edition from taoluTable"),
                                          where, orderby),
                           where.values, &q)) {
        *error = conn.errorText();
        return false;
    }
    QList<TaoluListRow> read;
    while (q.next()) {
        TaoluListRow r;
        r.zskid = q.value(0).toLongLong();
        r.bookname = text(q.value(1));
        r.author = text(q.value(2));
        r.isbn = text(q.value(3));
        r.classcode = text(q.value(4));
        r.pages = text(q.value(5));
        r.measure = text(q.value(6));
        r.edition = text(q.value(7));
        read.append(r);
    }
    *rows = std::move(read);
    return true;
}

std::optional<DeletedRows> TaoluBrowse::deleteIds(Connection &conn, const QList<qint64> &ids, QString *error)
{
    QVariantList keys;
    for (qint64 id : ids)
        if (id >= 1)
            keys << id;
    return deleteRows(conn, {QStringLiteral("taoluTable"), QStringLiteral("zskid"), {}, {}, {}}, keys, error);
}

bool TaoluBrowse::deleteAll(Connection &conn, const SqlWhere &where, QString *error)
{
    Transaction t(conn);
    // The rows are locked first in the order of their keys, as a delete of
    // selected rows takes them, so that the two never wait for each other.
    if (!t.started()
        || !conn.exec(withConditions(QStringLiteral("select zskid from taoluTable"), where, QStringLiteral("zskid"))
                          + conn.dialect().rowLock(),
                      where.values)
        || !conn.exec(withConditions(QStringLiteral("delete from taoluTable"), where, QString()), where.values)) {
        *error = conn.errorText();
        return false;
    }
    if (!t.commit()) {
        *error = conn.errorText();
        return false;
    }
    return true;
}

} // namespace korvel::recordfiles
