#include "circulation/desk/loandesk.h"
#include "circulation/readers/cardstate.h"
#include "common/copystates.h"
#include "common/database.h"
#include "common/globals.h"

#include <QSqlQuery>

namespace korvel::circulation {

using namespace copystate;

namespace {

QString dateCell(const QVariant &v)
{
    return toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
}

// A grid row of texts from the query's current row; columns in dateColumns
// are shown as yyyy-MM-dd.
QStringList rowTexts(const QSqlQuery &q, int columns, std::initializer_list<int> dateColumns)
{
    QStringList row;
    for (int i = 0; i < columns; ++i)
        row << (std::find(dateColumns.begin(), dateColumns.end(), i) != dateColumns.end() ? dateCell(q.value(i))
                                                                                          : q.value(i).toString());
    return row;
}

} // namespace

QString DeskReader::available() const
{
    if (bookCount.isNull() || orderBook.isNull())
        return QString();
    return QString::number(bookCount.toLongLong() - orderBook.toLongLong());
}

bool LoanDesk::fail()
{
    m_error = m_conn.errorText();
    return false;
}

LoanDesk::Lookup LoanDesk::lookupReader(const QString &cardNumber, const QDate &today, DeskReader *reader)
{
    *reader = DeskReader();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT readercode, name, sex, readerclass, readunit, bookcount, orderbook, "
                                    "readstatus, term FROM dzk WHERE readercode = ?"),
                     {trimBlanks(cardNumber)}, &q)) {
        fail();
        return Lookup::Failed;
    }
    if (!q.next())
        return Lookup::NotFound;
    reader->readerCode = q.value(0).toString();
    reader->name = q.value(1).toString();
    reader->sex = q.value(2).toString();
    reader->readerClass = q.value(3).toString();
    reader->readUnit = q.value(4).toString();
    reader->bookCount = q.value(5).isNull() ? QVariant() : q.value(5);
    reader->orderBook = q.value(6).isNull() ? QVariant() : q.value(6);
    const QString stored = q.value(7).toString();
    reader->term = toDate(q.value(8));
    reader->readStatus = cardStateOn(stored, reader->term, today);
    if (reader->readStatus != stored
        && !m_conn.exec(QStringLiteral("UPDATE dzk SET readstatus = ? WHERE readercode = ? AND readstatus = ?"),
                        {reader->readStatus, reader->readerCode, stored})) {
        fail();
        return Lookup::Failed;
    }
    return Lookup::Found;
}

bool LoanDesk::loans(const QString &cardNumber, QList<QStringList> *rows)
{
    rows->clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT j.jhskid, j.barcode, z.bookname, z.author, j.orderdate, j.yhdate, "
                                    "j.operater FROM jhsk j JOIN sck s ON s.barcode = j.barcode "
                                    "JOIN zsk z ON z.zskid = s.zskid "
                                    "WHERE j.readercode = ? AND s.bookstatus NOT IN (?, ?) ORDER BY j.jhskid"),
                     {trimBlanks(cardNumber), kLost, kWrittenOff}, &q))
        return fail();
    while (q.next())
        rows->append(rowTexts(q, 7, {4, 5}));
    return true;
}

bool LoanDesk::returns(const QString &cardNumber, const std::optional<QDate> &day, QList<QStringList> *rows)
{
    rows->clear();
    QString sql = QStringLiteral("SELECT h.jhslsk, h.barcode, z.bookname, h.orderdate, h.yhdate, h.backdate, "
                                 "h.operater FROM jhslsk h JOIN sck s ON s.barcode = h.barcode "
                                 "JOIN zsk z ON z.zskid = s.zskid "
                                 "WHERE h.readercode = ? AND s.bookstatus NOT IN (?, ?)");
    QVariantList values{trimBlanks(cardNumber), kLost, kWrittenOff};
    if (day) {
        sql += QStringLiteral(" AND %1 = ?").arg(m_conn.dialect().dateText(QStringLiteral("h.backdate")));
        values << day->toString(QStringLiteral("yyyy-MM-dd"));
    }
    sql += QStringLiteral(" ORDER BY h.jhslsk DESC");
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q))
        return fail();
    while (q.next())
        rows->append(rowTexts(q, 7, {3, 4, 5}));
    return true;
}

bool LoanDesk::bookDetailText(const QString &barcode, QString *text)
{
    text->clear();
    static const char *const captions[] = {"书    名", "作    者", "出 版 者", "主 题 词", "分 类 号",
                                           "入库日期", "文献类型", "出版日期", "丛 书 名", "丛书作者",
                                           "版    本", "出 版 地", "页    数", "作 者 号", "语    种"};
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT z.bookname, z.author, z.publisher, z.ztc, z.classcode, z.catatime, "
                                    "z.docclass, z.pubdate, z.books, z.booksauthor, z.edition, z.pubplace, z.pages, "
                                    "z.authorcode, z.lagclass FROM sck s LEFT JOIN zsk z ON z.zskid = s.zskid "
                                    "AND s.bookstatus NOT IN (?, ?) WHERE s.barcode = ?"),
                     {kLost, kWrittenOff, trimBlanks(barcode)}, &q))
        return fail();
    if (!q.next())
        return true;
    QStringList lines;
    for (int i = 0; i < 15; ++i)
        lines << QString::fromUtf8(captions[i]) + QLatin1Char(':')
                     + (i == 5 ? dateCell(q.value(i)) : q.value(i).toString());
    *text = lines.join(QStringLiteral("\r\n"));
    return true;
}

std::optional<bool> LoanDesk::hasOverdueLoans(const QDate &today)
{
    QSqlQuery q;
    if (!m_conn.exec(m_conn.dialect().limit(QStringLiteral("SELECT barcode FROM jhsk WHERE yhdate < ?"), 1),
                     {m_conn.dialect().dateParam(today)}, &q)) {
        fail();
        return std::nullopt;
    }
    return q.next();
}

} // namespace korvel::circulation
