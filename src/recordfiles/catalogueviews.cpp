#include "recordfiles/catalogueviews.h"
#include "common/database.h"
#include "common/money.h"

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

bool ZskExportList::load(Connection &conn, const SqlWhere &where, const QString &orderby, QList<ExportListRow> *rows,
                         QString *error)
{
    QSqlQuery q;
    if (!conn.execStreamed(withConditions(QStringLiteral("select zskid,ISBN,bookname,author,classcode,publisher,"
                                                         "bookcount,catatime from zsk"),
                                          where, orderby),
                           where.values, &q)) {
        *error = conn.errorText();
        return false;
    }
    QList<ExportListRow> read;
    while (q.next()) {
        ExportListRow r;
        r.zskid = q.value(0).toLongLong();
        r.isbn = text(q.value(1));
        r.bookname = text(q.value(2));
        r.author = text(q.value(3));
        r.classcode = text(q.value(4));
        r.publisher = text(q.value(5));
        r.bookcount = text(q.value(6));
        r.catatime = slashed(q.value(7));
        read.append(r);
    }
    *rows = std::move(read);
    return true;
}

QString ZskExportList::printStatement(const SqlWhere &where, const QString &orderby)
{
    return withConditions(QStringLiteral("Select bookname,author,classcode,publisher,bookcount From zsk"), where,
                          orderby);
}

Report ZskExportList::report()
{
    Report r;
    r.title = QStringLiteral("图书检索一览表");
    r.reportHeader.setHeight(360);
    r.pageHeader.setHeight(1065)
        .label(r.title, 15, 0, 8955, 420, Qt::AlignCenter)
        .font(ReportFont().size(16).setBold())
        .label(QStringLiteral("书      名"), 150, 800, 2175)
        .label(QStringLiteral("著    者"), 2350, 800, 1957)
        .label(QStringLiteral("分 类 号"), 4300, 800, 1770)
        .label(QStringLiteral("出 版 社"), 6100, 800, 1770)
        .label(QStringLiteral("馆藏册数"), 7870, 800, 1080)
        .line(15, 1050, 8895);
    r.detail.setHeight(285)
        .field(QStringLiteral("bookname"), 120, 20, 2175)
        .field(QStringLiteral("author"), 2350, 20, 1972)
        .field(QStringLiteral("classcode"), 4300, 20, 1770)
        .field(QStringLiteral("publisher"), 6100, 20, 1770)
        .field(QStringLiteral("bookcount"), 7870, 20, 1080);
    r.pageFooter.setHeight(960)
        .line(15, 66, 8895)
        .label(QStringLiteral("报表日期："), 180, 100, 1065)
        .label(QStringLiteral("%d"), 1245, 100, 1500)
        .label(QStringLiteral("共"), 6135, 100, 360)
        .label(QStringLiteral("%P"), 6495, 100, 480, 240, Qt::AlignCenter)
        .label(QStringLiteral("页"), 6975, 100, 360)
        .label(QStringLiteral("第"), 7710, 100, 360)
        .label(QStringLiteral("%p"), 8070, 100, 375, 240, Qt::AlignCenter)
        .label(QStringLiteral("页"), 8445, 100, 360);
    r.reportFooter.setHeight(360);
    return r;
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

bool TaoluBrowse::deleteIds(Connection &conn, const QList<qint64> &ids, QString *error)
{
    Transaction t(conn);
    if (!t.started()) {
        *error = conn.errorText();
        return false;
    }
    for (qint64 id : ids) {
        if (id < 1)
            continue;
        if (!conn.exec(QStringLiteral("delete from taoluTable where zskid=?"), {id})) {
            *error = conn.errorText();
            return false;
        }
    }
    if (!t.commit()) {
        *error = conn.errorText();
        return false;
    }
    return true;
}

bool TaoluBrowse::deleteAll(Connection &conn, const SqlWhere &where, QString *error)
{
    Transaction t(conn);
    if (!t.started() || !conn.exec(withConditions(QStringLiteral("delete from taoluTable"), where, QString()),
                                   where.values)) {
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
