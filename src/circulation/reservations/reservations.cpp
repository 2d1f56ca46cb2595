#include "circulation/reservations/reservations.h"

#include "circulation/reservations/titlelookup.h"
#include "common/copystates.h"
#include "common/database.h"
#include "common/report/reportparts.h"

#include <QSqlQuery>

namespace korvel::circulation {

using namespace copystate;

namespace {

const QString kRule = QStringLiteral("如果确定要预约，您可以重新设置该读者的流通参数！");

QString dateCell(const QVariant &v)
{
    return v.isNull() ? QString() : toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
}

// Titles per statement of the recommended-books print.
constexpr int kIdsPerStatement = 500;

} // namespace

bool Reservations::fail()
{
    m_error = m_conn.errorText();
    return false;
}

PlaceOutcome Reservations::checkReservation(const QString &readerCode, qint64 titleId, const QStringList &copyStates)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT ordercount, yordercshu FROM dzk WHERE readercode = ?"), {readerCode}, &q))
        return fail(), PlaceOutcome::Failed;
    if (!q.next())
        return PlaceOutcome::NoReader;
    if (q.value(0).isNull() || q.value(0).toLongLong() <= 0)
        return PlaceOutcome::NoRight;
    if (!q.value(1).isNull() && q.value(0).toLongLong() <= q.value(1).toLongLong())
        return PlaceOutcome::QuotaReached;
    if (!m_conn.exec(QStringLiteral("SELECT zskid FROM yyk WHERE readercode = ? AND zskid = ?"), {readerCode, titleId},
                     &q))
        return fail(), PlaceOutcome::Failed;
    if (q.next())
        return PlaceOutcome::Duplicate;
    if (copyStates.contains(kOnShelf))
        return PlaceOutcome::CopyOnShelf;
    return PlaceOutcome::Placed;
}

PlaceOutcome Reservations::placeReservation(const QString &readerCode, qint64 titleId, const QDate &today)
{
    Transaction t(m_conn);
    if (!t.started())
        return fail(), PlaceOutcome::Failed;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("INSERT INTO yyk (readercode, zskid, ordertime, orderstatus) VALUES (?, ?, ?, 0)"),
                     {readerCode, titleId, m_conn.dialect().dateParam(today)}, &q)) {
        if (isUniqueViolation(q.lastError()))
            return PlaceOutcome::Duplicate;
        return fail(), PlaceOutcome::Failed;
    }
    if (!m_conn.exec(QStringLiteral("UPDATE dzk SET yordercshu = yordercshu + 1 WHERE readercode = ? "
                                    "AND ordercount > 0 AND (yordercshu IS NULL OR yordercshu < ordercount)"),
                     {readerCode}, &q))
        return fail(), PlaceOutcome::Failed;
    if (q.numRowsAffected() != 1)
        return PlaceOutcome::QuotaReached;
    if (!t.commit())
        return fail(), PlaceOutcome::Failed;
    return PlaceOutcome::Placed;
}

QString Reservations::refusalText(PlaceOutcome outcome)
{
    switch (outcome) {
    case PlaceOutcome::NoReader:
        return QStringLiteral("出现意外错误！\r\n没有找到该读者的信息！");
    case PlaceOutcome::NoRight:
        return QStringLiteral("该读者没有预约图书的权限！\r\n") + kRule;
    case PlaceOutcome::QuotaReached:
        return QStringLiteral("该读者预约图书的册数已经到达规定的册数！不能再预约了！\r\n") + kRule;
    case PlaceOutcome::Duplicate:
        return QStringLiteral("该读者已经预约了该种图书，不能再预约这种图书了！");
    case PlaceOutcome::CopyOnShelf:
        return QStringLiteral("该种图书有可以借的书(状态为库本的书可借)，不必预约这种图书！");
    case PlaceOutcome::Placed:
    case PlaceOutcome::Failed:
        break;
    }
    return QString();
}

bool Reservations::readerName(const QString &readerCode, QString *name, bool *found)
{
    *found = false;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT readercode, name FROM dzk WHERE readercode = ?"), {readerCode}, &q))
        return fail();
    if (q.next()) {
        *found = true;
        *name = q.value(1).isNull() ? QString() : q.value(1).toString();
    }
    return true;
}

bool Reservations::titleTip(qint64 titleId, QString *tip)
{
    tip->clear();
    static const char *const labels[] = {"正 题 名", "责 任 者", "出 版 者", "主 题 词", "分 类 号", "入库日期",
                                         "文献类型", "出版日期", "丛 书 名", "丛书作者", "版    本", "出 版 地",
                                         "页    数", "作 者 号", "语    种", "    ISBN"};
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT bookname, author, publisher, ztc, classcode, catatime, docclass, pubdate, "
                                    "books, booksauthor, edition, pubplace, pages, authorcode, lagclass, isbn "
                                    "FROM zsk WHERE zskid = ?"),
                     {titleId}, &q))
        return fail();
    if (!q.next())
        return true;
    QStringList lines;
    for (int i = 0; i < 16; ++i)
        lines << QString::fromUtf8(labels[i]) + QLatin1Char(':') + (i == 5 ? dateCell(q.value(i)) : q.value(i).isNull() ? QString() : q.value(i).toString());
    *tip = lines.join(QStringLiteral("\r\n"));
    return true;
}

bool Reservations::listReservations(const QString &readerCode, QList<QStringList> *rows)
{
    rows->clear();
    QString sql = QStringLiteral("SELECT yyk.zskid, %1, zsk.bookname, zsk.isbn, yyk.barcode, yyk.ordertime, "
                                 "yyk.oldtime, yyk.orderstatus FROM yyk JOIN zsk ON yyk.zskid = zsk.zskid")
                      .arg(TitleLookup::callNumber(QStringLiteral("zsk"), false));
    QVariantList values;
    if (!readerCode.isEmpty()) {
        sql += QStringLiteral(" WHERE yyk.readercode = ?");
        values << readerCode;
    }
    sql += QStringLiteral(" ORDER BY yyk.ordertime, yyk.zskid");
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q))
        return fail();
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 5; ++i)
            row << (q.value(i).isNull() ? QString() : q.value(i).toString());
        row << dateCell(q.value(5)) << dateCell(q.value(6));
        const QVariant status = q.value(7);
        row << (status.isNull() ? QString()
                : status.toInt() == 1 ? QStringLiteral("到书")
                : status.toInt() == 0 ? QStringLiteral("没到")
                                      : QString());
        rows->append(row);
    }
    return true;
}

bool Reservations::holdNotices(const QDate &today, ReportData *data)
{
    // The latest return is read per held copy from the history's barcode
    // index, never by grouping the whole history.
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral(
                         "SELECT bookname, barcode, readercode, ordertime, oldtime, backdate, name FROM ("
                         "SELECT b.bookname AS bookname, a.barcode AS barcode, a.readercode AS readercode, "
                         "a.ordertime AS ordertime, a.oldtime AS oldtime, "
                         "(SELECT MAX(h.backdate) FROM jhslsk h WHERE h.barcode = a.barcode) AS backdate, "
                         "c.name AS name FROM yyk a JOIN zsk b ON b.zskid = a.zskid "
                         "JOIN dzk c ON c.readercode = a.readercode "
                         "WHERE a.barcode <> '' AND a.oldtime >= ?) n "
                         "WHERE backdate IS NOT NULL AND oldtime >= backdate ORDER BY oldtime, barcode"),
                     {m_conn.dialect().dateParam(today)}, &q))
        return fail();
    *data = ReportData::fromQuery(q);
    return true;
}

Report Reservations::noticeReport()
{
    Report r;
    r.title = QStringLiteral("预约图书回库通知单");
    r.paper = Paper::a4Landscape();
    r.pageHeader.setHeight(1140).label(QStringLiteral("以下预约图书已经还回，欢迎预约者前来借阅"), 2268, 300, 6236);
    static const ReportColumn columns[] = {{"书      名", "bookname", 0, 3002},   {"条形码", "barcode", 3002, 1125},
                                           {"最先预约", "name", 4135, 1134},      {"读者证号", "readercode", 5269, 1701},
                                           {"预约日期", "ordertime", 6970, 1534}, {"到书日期", "backdate", 8504, 1534},
                                           {"截止日期", "oldtime", 10038, 1534}};
    ColumnPlaces places;
    places.captionTop = 900;
    places.fieldTop = 30;
    addColumns(r, columns, places);
    r.pageHeader.line(0, 1134, 10350);
    r.detail.setHeight(315).line(0, 310, 10360);
    r.pageFooter.setHeight(300)
        .label(QStringLiteral("打印日期:"), 0, 0, 1400)
        .label(QStringLiteral("%d"), 1500, 0, 1500)
        .label(QStringLiteral("第"), 5103, 0, 390)
        .label(QStringLiteral("%p"), 5500, 0, 700)
        .label(QStringLiteral("页"), 6237, 0, 390)
        .label(QStringLiteral("共"), 8505, 0, 360)
        .label(QStringLiteral("%P"), 8871, 0, 660)
        .label(QStringLiteral("页"), 9539, 0, 390);
    return r;
}

bool Reservations::clearLapsedHolds(const QDate &today, int *cleared)
{
    Transaction t(m_conn);
    if (!t.started())
        return fail();
    const QVariant day = m_conn.dialect().dateParam(today);
    // Only holds: a reservation sent back to waiting keeps its old end date.
    const QString lapsed = QStringLiteral("orderstatus = 1 AND oldtime < ?");
    QSqlQuery q;
    // Locks the lapsed rows, so that no desk changes them between the count
    // and the delete, then their readers in the order of their card
    // numbers, as every change of several readers at once takes them.
    if (!m_conn.exec(QStringLiteral("SELECT readercode FROM yyk WHERE %1 ORDER BY readercode, zskid%2")
                         .arg(lapsed, m_conn.dialect().rowLock()),
                     {day}, &q))
        return fail();
    int n = 0;
    while (q.next())
        ++n;
    if (!m_conn.exec(QStringLiteral("SELECT readercode FROM dzk WHERE readercode IN (SELECT readercode FROM yyk WHERE %1) "
                                    "ORDER BY readercode%2")
                         .arg(lapsed, m_conn.dialect().rowLock()),
                     {day}, &q))
        return fail();
    if (!m_conn.exec(QStringLiteral("UPDATE dzk SET yordercshu = yordercshu - (SELECT COUNT(*) FROM yyk "
                                    "WHERE yyk.readercode = dzk.readercode AND yyk.%1) "
                                    "WHERE readercode IN (SELECT readercode FROM yyk WHERE %1)")
                         .arg(lapsed),
                     {day, day}))
        return fail();
    if (!m_conn.exec(QStringLiteral("DELETE FROM yyk WHERE ") + lapsed, {day}))
        return fail();
    if (!t.commit())
        return fail();
    if (cleared)
        *cleared = n;
    return true;
}

bool Reservations::goodBookRows(const QList<qint64> &titleIds, ReportData *data)
{
    *data = ReportData(QStringList{QStringLiteral("ssh"), QStringLiteral("bookname"), QStringLiteral("author"),
                                   QStringLiteral("publisher"), QStringLiteral("pubplace"), QStringLiteral("pubdate"),
                                   QStringLiteral("isbn")});
    const QString select = QStringLiteral("SELECT %1 AS ssh, bookname, author, publisher, pubplace, pubdate, isbn "
                                          "FROM zsk WHERE zskid IN (%2)");
    for (qsizetype from = 0; from < titleIds.size(); from += kIdsPerStatement) {
        const QList<qint64> part = titleIds.mid(from, kIdsPerStatement);
        QVariantList values;
        for (qint64 id : part)
            values << id;
        QStringList marks(part.size(), QStringLiteral("?"));
        QSqlQuery q;
        if (!m_conn.exec(select.arg(TitleLookup::callNumber(QString(), true), marks.join(QLatin1Char(','))), values,
                         &q))
            return fail();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < 7; ++i)
                row << q.value(i);
            data->addRow(row);
        }
    }
    return true;
}

Report Reservations::goodBookReport()
{
    Report r;
    r.title = QStringLiteral("推荐好书报表打印");
    r.paper = Paper::a4Landscape();
    ReportFont title;
    title.size(18).setBold();
    ReportFont heading;
    heading.size(10.5).setBold();
    r.pageHeader.setHeight(1215)
        .label(QStringLiteral("本图书馆推荐以下好书，欢迎前来借阅"), 0, 0, 14100, 390, Qt::AlignCenter)
        .font(title);
    static const ReportColumn columns[] = {{"索书号", "ssh", 0, 1200},         {"正题名", "bookname", 1200, 4000},
                                           {"责任说明", "author", 5154, 2000}, {"ISBN", "isbn", 7200, 1700},
                                           {"出版地", "pubplace", 8901, 2100}, {"出版者", "publisher", 11001, 2100},
                                           {"出版日期", "pubdate", 13100, 990, 1005}};
    ColumnPlaces places;
    places.captionTop = 900;
    places.captionHeight = 270;
    places.captionFont = heading;
    places.fieldTop = 30;
    places.fieldHeight = 255;
    addColumns(r, columns, places);
    r.pageHeader.line(0, 1200, 14100).line(0, 1206, 14100).line(0, 1210, 14100);
    r.detail.setHeight(290);
    r.pageFooter.setHeight(420);
    slashPageFooter(r.pageFooter, {0, 14100, {75, 8000, 8650, 8850}, {2000, 600, 150, 600}, Qt::AlignCenter});
    return r;
}

} // namespace korvel::circulation
