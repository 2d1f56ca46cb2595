#include "circulation/reservations/readerpicker.h"

#include "common/database.h"

#include <QSqlQuery>

namespace korvel::circulation {

namespace {

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QString dateText(const QVariant &v)
{
    return v.isNull() ? QString() : toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

bool ReaderPicker::loadReaderList(const QString &name, QList<QStringList> *rows)
{
    rows->clear();
    QString sql = QStringLiteral("SELECT name, readercode FROM dzk");
    QStringList conditions;
    QVariantList values;
    if (m_mode == PickerMode::NoCard)
        conditions << QStringLiteral("wuzheng = 1");
    if (!name.isEmpty()) {
        conditions << m_conn.dialect().ilikeEscaped(QStringLiteral("name"), QStringLiteral("?"));
        values << QStringLiteral("%") + Dialect::likeEscaped(name, true) + QStringLiteral("%");
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY readercode");
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next())
        rows->append({text(q.value(0)), text(q.value(1))});
    return true;
}

ReaderPicker::Lookup ReaderPicker::readerDetails(const QString &readerCode, PickerDetails *details)
{
    *details = PickerDetails();
    details->boxes = QStringList(17, QString());
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT name, sex, readercode, readerclass, readstatus, paperdate, term, "
                                    "bookcount, orderbook, yordercshu, readunit, memo, photo FROM dzk "
                                    "WHERE readercode = ?"),
                     {readerCode}, &q)) {
        m_error = m_conn.errorText();
        return Lookup::Failed;
    }
    if (!q.next())
        return Lookup::NotFound;
    QStringList &b = details->boxes;
    b[0] = text(q.value(0));
    b[1] = text(q.value(1));
    b[3] = text(q.value(2));
    b[4] = text(q.value(3));
    b[5] = text(q.value(4));
    b[6] = dateText(q.value(5));
    b[7] = dateText(q.value(6));
    b[8] = text(q.value(7));
    b[9] = text(q.value(8));
    b[10] = text(q.value(9));
    b[13] = text(q.value(10));
    b[16] = text(q.value(11));
    details->photo = text(q.value(12));
    if (!m_conn.exec(QStringLiteral("SELECT zhenghaolx, zhenghao, dizhi, birthday, email FROM dzkx "
                                    "WHERE readercode = ?"),
                     {readerCode}, &q)) {
        m_error = m_conn.errorText();
        return Lookup::Failed;
    }
    if (q.next()) {
        b[11] = text(q.value(0));
        b[12] = text(q.value(1));
        b[14] = text(q.value(2));
        b[2] = dateText(q.value(3));
        b[15] = text(q.value(4));
    }
    return Lookup::Found;
}

QString ReaderPicker::emptyNotice(PickerMode mode, const QString &typed)
{
    return typed + (mode == PickerMode::NoCard ? QStringLiteral("，没有无证借书权限") : QStringLiteral("，没有登记读者证！"));
}

} // namespace korvel::circulation
