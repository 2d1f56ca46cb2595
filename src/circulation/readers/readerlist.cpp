#include "circulation/readers/readerlist.h"
#include "circulation/readers/cardstate.h"
#include "circulation/readers/readerstore.h"
#include "common/database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvel::circulation {

namespace {

QString withCondition(QString sql, const QString &where, const QString &orderby)
{
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    if (!orderby.isEmpty())
        sql += QStringLiteral(" order by ") + orderby;
    return sql;
}

} // namespace

QString ReaderList::queryFields()
{
    return QStringLiteral("readercode,name,sex,readerclass,readunit,bookcount,orderbook,readstatus,paperdate,term");
}

QString ReaderList::queryCaptions()
{
    return QStringLiteral("读者号,姓名,性别,读者类型,读者单位,可借册数,已借册数,有效状态,办证日期,有效期限");
}

QString ReaderList::queryTypes()
{
    return QStringLiteral("字符,字符,字符,字符,字符,数字,数字,字符,日期,日期");
}

QString ReaderList::listStatement(const QString &where, const QString &orderby)
{
    return withCondition(QStringLiteral("select readercode,name,sex,readerclass,readunit,bookcount,orderbook,"
                                        "paperdate,term,readstatus from dzk"),
                         where, orderby);
}

QString ReaderList::printStatement(const QString &where, const QString &orderby)
{
    return withCondition(QStringLiteral("select readercode,name,sex,readerclass,readunit,paperdate,term from dzk"),
                         where, orderby);
}

bool ReaderList::fail()
{
    m_error = m_conn.errorText();
    return false;
}

bool ReaderList::load(const SqlWhere &where, const QString &orderby, const QDate &today,
                      QList<ReaderListRow> *rows)
{
    rows->clear();
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(listStatement(where.text, orderby), where.values, &q))
        return fail();
    QList<ReaderListRow> read;
    while (q.next()) {
        ReaderListRow r;
        r.readercode = q.value(0).toString();
        r.name = q.value(1).toString();
        r.sex = q.value(2).toString();
        r.readerclass = q.value(3).toString();
        r.readunit = q.value(4).toString();
        r.bookcount = numberText(q.value(5));
        r.orderbook = numberText(q.value(6));
        r.paperdate = toDate(q.value(7));
        r.term = toDate(q.value(8));
        r.readstatus = q.value(9).toString();
        read.append(r);
    }
    if (q.lastError().isValid())
        return fail();
    q = QSqlQuery();

    // The corrections run once every row is read. Each is its own statement
    // and applies only while the stored state is still the one read, so a
    // loss reported at another desk meanwhile is not overwritten.
    const QString update = QStringLiteral("UPDATE dzk SET readstatus = ? WHERE readercode = ? AND readstatus = ?");
    for (ReaderListRow &r : read) {
        const QString state = cardStateOn(r.readstatus, r.term, today);
        if (state == r.readstatus)
            continue;
        if (m_conn.exec(update, {state, r.readercode, r.readstatus}))
            r.readstatus = state;
    }
    *rows = std::move(read);
    return true;
}

ReaderDeleteResult ReaderList::blocker(const QString &readercode)
{
    ReaderDeleteResult result;
    const struct {
        const char *sql;
        ReaderDeleteResult::Kind kind;
    } checks[] = {{"SELECT COUNT(*) FROM jhsk WHERE readercode = ?", ReaderDeleteResult::HasLoans},
                  {"SELECT COUNT(*) FROM yyk WHERE readercode = ?", ReaderDeleteResult::HasReservations}};
    for (const auto &c : checks) {
        const QVariant n = m_conn.scalar(QString::fromLatin1(c.sql), {readercode});
        if (!n.isValid()) {
            result.kind = ReaderDeleteResult::Failed;
            result.error = m_error = m_conn.errorText();
            return result;
        }
        if (n.toLongLong() > 0) {
            result.kind = c.kind;
            return result;
        }
    }
    return result;
}

ReaderDeleteResult ReaderList::checkRemove(const QString &readercode)
{
    m_error.clear();
    return blocker(readercode);
}

ReaderDeleteResult ReaderList::remove(const QString &readercode)
{
    m_error.clear();
    auto failed = [&] {
        ReaderDeleteResult r;
        r.kind = ReaderDeleteResult::Failed;
        r.error = m_error = m_conn.errorText();
        return r;
    };
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    // The reader's row lock holds off a loan or a reservation being made
    // for the card at another desk until the delete is done.
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT readercode FROM dzk WHERE readercode = ?") + m_conn.dialect().rowLock(),
                     {readercode}, &q))
        return failed();
    q = QSqlQuery();
    const ReaderDeleteResult block = blocker(readercode);
    if (block.kind != ReaderDeleteResult::Deleted)
        return block;
    if (!m_conn.exec(QStringLiteral("DELETE FROM dzk WHERE readercode = ?"), {readercode})
        || !m_conn.exec(QStringLiteral("DELETE FROM dzkx WHERE readercode = ?"), {readercode}) || !tx.commit())
        return failed();
    return {};
}

BatchDeleteResult ReaderList::removeAll(const QStringList &readercodes)
{
    BatchDeleteResult b;
    for (const QString &code : readercodes) {
        switch (remove(code).kind) {
        case ReaderDeleteResult::Deleted: ++b.deleted; break;
        case ReaderDeleteResult::HasLoans: ++b.withLoans; break;
        case ReaderDeleteResult::HasReservations: ++b.withReservations; break;
        case ReaderDeleteResult::Failed: ++b.failed; break;
        }
    }
    return b;
}

bool ReaderList::reportLoss(const QString &readercode, bool *found)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE dzk SET readstatus = ? WHERE readercode = ?"), {cardLost(), readercode},
                     &q))
        return fail();
    if (found)
        *found = q.numRowsAffected() > 0;
    return true;
}

bool ReaderList::changeUnit(const QStringList &readercodes, const QString &unit)
{
    m_error.clear();
    const QString sql = QStringLiteral("UPDATE dzk SET readunit = ? WHERE readercode = ?");
    for (const QString &code : readercodes)
        if (!m_conn.exec(sql, {unit, code}))
            return fail();
    return true;
}

bool ReaderList::printData(const SqlWhere &where, const QString &orderby, ReportData *data)
{
    m_error.clear();
    QSqlQuery q;
    // Streamed: the rows are held once, in the report data.
    if (!m_conn.execStreamed(printStatement(where.text, orderby), where.values, &q))
        return fail();
    ReportData out({QStringLiteral("readercode"), QStringLiteral("name"), QStringLiteral("sex"),
                    QStringLiteral("readerclass"), QStringLiteral("readunit"), QStringLiteral("paperdate"),
                    QStringLiteral("term")});
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < 5; ++i)
            row << q.value(i);
        for (int i = 5; i < 7; ++i) {
            const QDate d = toDate(q.value(i));
            row << (d.isValid() ? QVariant(d) : QVariant());
        }
        out.addRow(row);
    }
    if (q.lastError().isValid())
        return fail();
    *data = std::move(out);
    return true;
}

Report ReaderList::printReport()
{
    Report r;
    r.title = QStringLiteral("读者资料一览表");
    r.paper = Paper::a4();

    r.reportHeader.setHeight(570)
        .label(QStringLiteral("读者资料一览表"), 3200, 0, 3401, 570, Qt::AlignCenter)
        .font(ReportFont().size(16).setBold());

    struct Col { const char *header; int labelLeft; int labelWidth; const char *field; int left; int width; };
    static const Col cols[] = {
        {"读者证号", 0, 1695, "readercode", 0, 1700},  {"姓名", 1700, 1305, "name", 1700, 1300},
        {"性别", 3000, 795, "sex", 3000, 800},         {"读者类型", 3800, 1000, "readerclass", 3800, 1000},
        {"读者单位", 4800, 2500, "readunit", 4800, 2500}, {"办证日期", 7300, 1050, "paperdate", 7300, 1050},
        {"有效期限", 8500, 1050, "term", 8500, 1050},
    };
    r.pageHeader.setHeight(345);
    r.detail.setHeight(285);
    for (const Col &c : cols) {
        r.pageHeader.label(QString::fromUtf8(c.header), c.labelLeft, 45, c.labelWidth);
        const bool date = c.left >= 7300;
        r.detail.field(QString::fromLatin1(c.field), c.left, 0, c.width, 240,
                       date ? QStringLiteral("yyyy-MM-dd") : QString());
    }
    r.pageHeader.line(0, 315, 9700);

    r.pageFooter.setHeight(360)
        .line(0, 15, 9700)
        .label(QStringLiteral("报表日期：%d"), 0, 90, 3000)
        .label(QStringLiteral("第%p页"), 6200, 90, 1500)
        .label(QStringLiteral("共%P页"), 8000, 90, 1500);
    r.reportFooter.setHeight(360);
    return r;
}

} // namespace korvel::circulation
