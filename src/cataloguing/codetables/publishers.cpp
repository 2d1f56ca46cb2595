#include "cataloguing/codetables/publishers.h"
#include "cataloguing/codetables/codetablepages.h"
#include "common/database.h"
#include "common/rowdelete.h"

#include <QSqlQuery>
#include <QStringList>

namespace korvel {

namespace {
const char *const kColumns[3] = {"c_sbn", "c_cbd", "c_cbs"};
const int kLengths[3] = {13, 10, 26};
const char *const kEmpty[3] = {"‘编号’不能输入为空，取消该操作。", "‘出版地’不能输入为空，取消该操作。",
                               "‘出版社’不能输入为空，取消该操作。"};
} // namespace

QString Publishers::column(int field) { return QString::fromLatin1(kColumns[qBound(0, field, 2)]); }
int Publishers::length(int field) { return kLengths[qBound(0, field, 2)]; }
QString Publishers::emptyMessage(int field) { return QString::fromUtf8(kEmpty[qBound(0, field, 2)]); }

QString Publishers::queryFields() { return QStringLiteral("cbkid,C_SBN,c_cbd,c_cbs"); }
QString Publishers::queryCaptions() { return QStringLiteral("ID号,出版编号,出版地,出版社"); }
QString Publishers::queryTypes() { return QStringLiteral("数字,字符,字符,字符"); }

QString Publishers::listStatement(const QString &where, const QString &orderby)
{
    QString sql = QStringLiteral("SELECT cbkid, c_sbn, c_cbd, c_cbs FROM cbk");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + (orderby.trimmed().isEmpty() ? QStringLiteral("cbkid") : orderby);
    return sql;
}

bool Publishers::list(const SqlWhere &where, const QString &orderby, QList<PublisherRow> *rows)
{
    rows->clear();
    QSqlQuery q;
    if (!m_conn.exec(listStatement(where.text, orderby), where.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next()) {
        PublisherRow r;
        r.id = q.value(0).toInt();
        for (int i = 0; i < 3; ++i)
            r.fields[i] = q.value(i + 1).toString();
        rows->append(r);
    }
    return true;
}

std::optional<PublisherFields> Publishers::read(int id)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT c_sbn, c_cbd, c_cbs FROM cbk WHERE cbkid = ?"), {id}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return PublisherFields{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

QList<int> Publishers::changedFields(const PublisherFields &loaded, const PublisherFields &fields)
{
    QList<int> changed;
    for (int i = 0; i < 3; ++i)
        if (fields[i] != loaded[i])
            changed << i;
    return changed;
}

int Publishers::firstEmptyField(const PublisherFields &fields)
{
    for (int i = 0; i < 3; ++i)
        if (fields[i].isEmpty())
            return i;
    return -1;
}

Publishers::Check Publishers::check(const PublisherFields &fields, const PublisherFields *loaded, int *emptyField)
{
    m_error.clear();
    const int empty = firstEmptyField(fields);
    if (empty >= 0) {
        if (emptyField)
            *emptyField = empty;
        return Check::EmptyField;
    }
    if (loaded && changedFields(*loaded, fields).isEmpty())
        return Check::Ok;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT cbkid FROM cbk WHERE c_sbn = ? AND c_cbd = ? AND c_cbs = ?"),
                     {fields[0], fields[1], fields[2]}, &q)) {
        m_error = m_conn.errorText();
        return Check::Failed;
    }
    return q.next() ? Check::Duplicate : Check::Ok;
}

int Publishers::add(const PublisherFields &fields)
{
    m_error.clear();
    QSqlQuery q;
    // The new id is the one this insert returns, never a later MAX(cbkid).
    if (!m_conn.exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES (?, ?, ?) RETURNING cbkid"),
                     {fields[0], fields[1], fields[2]}, &q)
        || !q.next()) {
        m_error = m_conn.errorText();
        return 0;
    }
    return q.value(0).toInt();
}

bool Publishers::update(int id, const PublisherFields &loaded, const PublisherFields &fields)
{
    m_error.clear();
    const QList<int> changed = changedFields(loaded, fields);
    if (changed.isEmpty())
        return true;
    QStringList sets;
    QVariantList values;
    for (int i : changed) {
        sets << column(i) + QStringLiteral(" = ?");
        values << fields[i];
    }
    values << id;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE cbk SET %1 WHERE cbkid = ?").arg(sets.join(QStringLiteral(", "))), values,
                     &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    if (q.numRowsAffected() < 1) {
        m_error = QStringLiteral("此出版社资料已经不存在，取消该操作。");
        return false;
    }
    return true;
}

std::optional<DeletedRows> Publishers::remove(const QList<int> &ids)
{
    m_error.clear();
    return deleteRowsById(m_conn, QStringLiteral("cbk"), QStringLiteral("cbkid"), ids, &m_error);
}

} // namespace korvel
