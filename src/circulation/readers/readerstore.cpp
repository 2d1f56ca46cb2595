#include "circulation/readers/readerstore.h"
#include "circulation/readers/readerentry.h"
#include "common/database.h"
#include "common/globals.h"

#include <QSqlQuery>

namespace korvel::circulation {

namespace {

QString trimmedText(const QVariant &v) { return trimBlanks(v.toString()); }

// The columns the dialog writes besides the card number, in the order of
// the insert; orderbook is written by the insert alone.
const QString kPersonal = QStringLiteral("name, sex, readerclass, readunit, bookcount");
const QString kRest = QStringLiteral("paperdate, term, readstatus, photo, memo, daycount, fine, defile, lost, "
                                     "recount, reday, ifcanre, orderday, ordercount, Acount, Bcount, wuzheng");

QVariantList personalValues(const ReaderEntry &e)
{
    return {e.name, e.sex, e.readerclass, e.readunit, e.rules.bookcount};
}

QVariantList restValues(const ReaderEntry &e, const Dialect &d)
{
    const LoanRules &r = e.rules;
    return {d.dateParam(e.paperdate), d.dateParam(e.term), e.readstatus, e.photo, e.memo, r.daycount,
            r.fine.param(), r.defile.param(), r.lost.param(), r.recount, r.reday, r.ifcanre ? 1 : 0,
            r.orderday, r.ordercount, r.acount, r.bcount, r.wuzheng ? 1 : 0};
}

// "a, b" -> "a = ?, b = ?"
QString assignments(const QString &columns)
{
    QStringList parts = columns.split(QStringLiteral(", "));
    for (QString &p : parts)
        p += QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

} // namespace

ReaderSaveResult ReaderStore::failed()
{
    ReaderSaveResult r;
    r.kind = ReaderSaveResult::Failed;
    r.error = m_error = m_conn.errorText();
    return r;
}

std::optional<ReaderView> ReaderStore::load(const QString &readercode)
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT readercode, name, sex, readerclass, readunit, bookcount, daycount, "
                                    "orderbook, ordercount, orderday, yordercshu, Acount, Bcount, yAcount, yBcount, "
                                    "recount, reday, ifcanre, %1, %2, %3, wuzheng, readstatus, term, paperdate, "
                                    "photo, memo FROM dzk WHERE readercode = ?")
                         .arg(d.fen(QStringLiteral("fine")), d.fen(QStringLiteral("defile")),
                              d.fen(QStringLiteral("lost"))),
                     {readercode}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    ReaderView v;
    v.readercode = trimmedText(q.value(0));
    v.name = trimmedText(q.value(1));
    v.sex = trimmedText(q.value(2));
    v.readerclass = trimmedText(q.value(3));
    v.readunit = trimmedText(q.value(4));
    LoanRuleTexts &r = v.rules;
    r.bookcount = numberText(q.value(5));
    r.daycount = numberText(q.value(6));
    v.orderbook = numberText(q.value(7));
    r.ordercount = numberText(q.value(8));
    r.orderday = numberText(q.value(9));
    v.yordercshu = numberText(q.value(10));
    r.acount = numberText(q.value(11));
    r.bcount = numberText(q.value(12));
    v.yAcount = numberText(q.value(13));
    v.yBcount = numberText(q.value(14));
    r.recount = numberText(q.value(15));
    r.reday = numberText(q.value(16));
    r.ifcanre = q.value(17).toInt() != 0;
    r.fine = amountText(q.value(18));
    r.defile = amountText(q.value(19));
    r.lost = amountText(q.value(20));
    r.wuzheng = q.value(21).toInt() != 0;
    v.readstatus = trimmedText(q.value(22));
    v.term = toDate(q.value(23));
    v.paperdate = toDate(q.value(24));
    v.photo = trimmedText(q.value(25));
    v.memo = q.value(26).toString();

    QSqlQuery x;
    if (!m_conn.exec(QStringLiteral("SELECT zhenghaolx, zhenghao, dizhi, birthday, email FROM dzkx WHERE readercode = ?"),
                     {readercode}, &x)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (x.next()) {
        v.hasExtension = true;
        v.zhenghaolx = x.value(0).toString();
        v.zhenghao = x.value(1).toString();
        v.dizhi = x.value(2).toString();
        v.birthday = toDate(x.value(3));
        v.email = x.value(4).toString();
    }
    return v;
}

bool ReaderStore::exists(const QString &readercode)
{
    m_error.clear();
    const QVariant n = m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readercode = ?"), {readercode});
    if (!n.isValid())
        m_error = m_conn.errorText();
    return n.toInt() > 0;
}

QString numberText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

QString amountText(const QVariant &v)
{
    const std::optional<Money> m = Money::fromFenVariant(v);
    return m ? plainAmount(*m) : QString();
}

QString ruleSelectColumns(const Dialect &d)
{
    return QStringLiteral("bookcount, daycount, %1, %2, %3, recount, reday, orderday, ordercount, Acount, Bcount, "
                          "ifcanre, wuzheng")
        .arg(d.fen(QStringLiteral("fine")), d.fen(QStringLiteral("defile")), d.fen(QStringLiteral("lost")));
}

LoanRuleTexts rulesAt(const QSqlQuery &q, int first)
{
    LoanRuleTexts r;
    r.bookcount = numberText(q.value(first));
    r.daycount = numberText(q.value(first + 1));
    r.fine = amountText(q.value(first + 2));
    r.defile = amountText(q.value(first + 3));
    r.lost = amountText(q.value(first + 4));
    r.recount = numberText(q.value(first + 5));
    r.reday = numberText(q.value(first + 6));
    r.orderday = numberText(q.value(first + 7));
    r.ordercount = numberText(q.value(first + 8));
    r.acount = numberText(q.value(first + 9));
    r.bcount = numberText(q.value(first + 10));
    r.ifcanre = q.value(first + 11).toInt() != 0;
    r.wuzheng = q.value(first + 12).toInt() != 0;
    return r;
}

std::optional<LoanRuleTexts> ReaderStore::typeRules(const QString &readerclass)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM jycs WHERE readerclass = ?").arg(ruleSelectColumns(m_conn.dialect())),
                     {trimBlanks(readerclass)}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return rulesAt(q, 0);
}

QStringList ReaderStore::names(const QString &sql)
{
    m_error.clear();
    QStringList list;
    QSqlQuery q;
    if (!m_conn.exec(sql, {}, &q)) {
        m_error = m_conn.errorText();
        return list;
    }
    while (q.next())
        list << q.value(0).toString();
    return list;
}

QStringList ReaderStore::readerTypes()
{
    return names(QStringLiteral("SELECT readerclass FROM dzlx GROUP BY readerclass ORDER BY MIN(dzlxid)"));
}

QStringList ReaderStore::readerUnits()
{
    return names(QStringLiteral("SELECT readunit FROM dzdw GROUP BY readunit ORDER BY MIN(dzdwid)"));
}

bool ReaderStore::writeExtension(const QString &key, const ReaderEntry &e, bool moveKey, ReaderSaveResult *r)
{
    QSqlQuery q;
    QVariantList values;
    if (moveKey)
        values << e.readercode;
    values << e.email << e.zhenghaolx << e.zhenghao << e.dizhi << key;
    if (!m_conn.exec(QStringLiteral("UPDATE dzkx SET %1email = ?, zhenghaolx = ?, zhenghao = ?, dizhi = ? "
                                    "WHERE readercode = ?")
                         .arg(moveKey ? QStringLiteral("readercode = ?, ") : QString()),
                     values, &q)) {
        *r = failed();
        return false;
    }
    if (q.numRowsAffected() > 0)
        return true;
    // Another desk saving the same reader may have made the row since the
    // update found none: then this save's values go into that row.
    if (!m_conn.exec(QStringLiteral("INSERT INTO dzkx (readercode, email, zhenghaolx, zhenghao, dizhi) "
                                    "VALUES (?, ?, ?, ?, ?) ON CONFLICT (readercode) DO UPDATE SET "
                                    "email = excluded.email, zhenghaolx = excluded.zhenghaolx, "
                                    "zhenghao = excluded.zhenghao, dizhi = excluded.dizhi"),
                     {e.readercode, e.email, e.zhenghaolx, e.zhenghao, e.dizhi})) {
        *r = failed();
        return false;
    }
    return true;
}

ReaderSaveResult ReaderStore::add(const ReaderEntry &e)
{
    m_error.clear();
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    const QVariant found =
        m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readercode = ?"), {e.readercode});
    if (!found.isValid())
        return failed();
    if (found.toInt() > 0)
        return {ReaderSaveResult::Duplicate, QString()};
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("INSERT INTO dzk (readercode, %1, orderbook, %2) VALUES (?, ?, ?, ?, ?, ?, 0, "
                                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(kPersonal, kRest),
                     QVariantList{e.readercode} + personalValues(e) + restValues(e, m_conn.dialect()), &q)) {
        // Another desk may have added the number since the lookup.
        if (isUniqueViolation(q.lastError()))
            return {ReaderSaveResult::Duplicate, QString()};
        return failed();
    }
    ReaderSaveResult r;
    if (!writeExtension(e.readercode, e, false, &r))
        return r;
    if (!tx.commit())
        return failed();
    return r;
}

bool ReaderStore::updateReader(const QString &where, const ReaderEntry &e, ReaderSaveResult *r)
{
    const bool moveKey = where != e.readercode;
    QVariantList values;
    if (moveKey)
        values << e.readercode;
    values << personalValues(e) << restValues(e, m_conn.dialect()) << where;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE dzk SET %1%2, %3 WHERE readercode = ?")
                         .arg(moveKey ? QStringLiteral("readercode = ?, ") : QString(), assignments(kPersonal),
                              assignments(kRest)),
                     values, &q)) {
        if (isUniqueViolation(q.lastError())) {
            *r = {ReaderSaveResult::Duplicate, QString()};
            return false;
        }
        *r = failed();
        return false;
    }
    if (q.numRowsAffected() == 0) {
        // Deleted on another desk since the dialog read it.
        m_error = readermsg::gone(where);
        *r = {ReaderSaveResult::Failed, m_error};
        return false;
    }
    return true;
}

ReaderSaveResult ReaderStore::update(const ReaderEntry &e)
{
    m_error.clear();
    ReaderSaveResult r;
    if (updateReader(e.readercode, e, &r))
        writeExtension(e.readercode, e, false, &r);
    return r;
}

ReaderSaveResult ReaderStore::changeNumber(const QString &oldCode, const ReaderEntry &e)
{
    m_error.clear();
    if (oldCode != e.readercode) {
        const QVariant found =
            m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readercode = ?"), {e.readercode});
        if (!found.isValid())
            return failed();
        if (found.toInt() > 0)
            return {ReaderSaveResult::Duplicate, QString()};
    }
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    // The reader's loans and reservations are locked before the reader's
    // row, in the order a return (the loan, then its reader) and the
    // clearing of lapsed holds (the holds, then their readers) take them: a
    // desk doing either meanwhile is waited for, never met in a deadlock.
    // The reader's row lock then keeps the desks from adding loans or
    // reservations under the old number until the change is done.
    for (const char *table : {"jhsk", "yyk"})
        if (!m_conn.exec(QStringLiteral("SELECT readercode FROM %1 WHERE readercode = ?%2")
                             .arg(QLatin1String(table), m_conn.dialect().rowLock()),
                         {oldCode}))
            return failed();
    ReaderSaveResult r;
    if (!updateReader(oldCode, e, &r) || !writeExtension(oldCode, e, true, &r))
        return r;
    for (const char *table : {"fkk", "jhsk", "jhslsk", "yyk"})
        if (!m_conn.exec(QStringLiteral("UPDATE %1 SET readercode = ? WHERE readercode = ?").arg(QLatin1String(table)),
                         {e.readercode, oldCode}))
            return failed();
    if (!tx.commit())
        return failed();
    return r;
}

} // namespace korvel::circulation
