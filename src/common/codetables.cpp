#include "common/codetables.h"
#include "common/database.h"

#include <QSqlQuery>

namespace korvel {

namespace {

struct KindInfo {
    CodeKind kind;
    const char *name;
    const char *table;
    const char *column;
    const char *globalType; // rows of `global` of this type; null for a table of its own
    const char *order;      // the column that keeps the order of adding, if any
};

const KindInfo kKinds[] = {
    {CodeKind::DocumentType, "文献类型", "wxlx", "docclass", nullptr, "wxlxid"},
    {CodeKind::Language, "语言种类", "global", "code", "language", nullptr},
    {CodeKind::Size, "作品尺寸", "cck", "measure", nullptr, nullptr},
    {CodeKind::PurchaseMethod, "采购方式", "global", "code", "cgkcgff", nullptr},
    {CodeKind::SubscriptionType, "征订类型", "global", "code", "qktype", nullptr},
    {CodeKind::Location, "馆藏地址", "czk", "bookplace", nullptr, "czkid"},
    {CodeKind::ArticleSection, "文章栏目", "global", "code", "wztype", nullptr},
    {CodeKind::ReaderType, "读者类型", "dzlx", "readerclass", nullptr, "dzlxid"},
    {CodeKind::ReaderUnit, "读者单位", "dzdw", "readunit", nullptr, "dzdwid"},
};

const KindInfo &info(CodeKind kind)
{
    for (const KindInfo &k : kKinds)
        if (k.kind == kind)
            return k;
    return kKinds[0];
}

// "<col> = ?" for the kind's rows, with the values it binds before the value.
QString rowsOf(const KindInfo &k, QVariantList *values)
{
    if (!k.globalType)
        return QString::fromLatin1(k.column) + QStringLiteral(" = ?");
    values->append(QString::fromLatin1(k.globalType));
    return QStringLiteral("type = ? AND ") + QString::fromLatin1(k.column) + QStringLiteral(" = ?");
}

} // namespace

QList<CodeKind> allCodeKinds()
{
    QList<CodeKind> kinds;
    for (const KindInfo &k : kKinds)
        kinds << k.kind;
    return kinds;
}

QString codeKindName(CodeKind kind) { return QString::fromUtf8(info(kind).name); }

std::optional<CodeKind> codeKindFromName(const QString &name)
{
    for (const KindInfo &k : kKinds)
        if (name == QString::fromUtf8(k.name))
            return k.kind;
    return std::nullopt;
}

QStringList CodeTables::list(CodeKind kind)
{
    const KindInfo &k = info(kind);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(k.column), QString::fromLatin1(k.table));
    QVariantList values;
    if (k.globalType) {
        sql += QStringLiteral(" WHERE type = ?");
        values << QString::fromLatin1(k.globalType);
    }
    if (k.order)
        sql += QStringLiteral(" ORDER BY ") + QString::fromLatin1(k.order);
    QSqlQuery q;
    QStringList out;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool CodeTables::exists(CodeKind kind, const QString &value)
{
    const KindInfo &k = info(kind);
    QVariantList values;
    const QString where = rowsOf(k, &values);
    values << value;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(k.table), where),
                     values, &q) || !q.next()) {
        m_error = m_conn.errorText();
        return false;
    }
    return q.value(0).toInt() > 0;
}

bool CodeTables::add(CodeKind kind, const QString &value, int *newId)
{
    const KindInfo &k = info(kind);
    const QString v = value.trimmed();
    m_error.clear();
    if (newId)
        *newId = 0;
    if (v.isEmpty()) {
        m_error = QStringLiteral("无效‘%1‘名称，取消该操作。").arg(codeKindName(kind));
        return false;
    }
    if (exists(kind, v)) {
        m_error = QStringLiteral("%1名称'%2'已经存在。").arg(codeKindName(kind), v);
        return false;
    }
    if (!m_error.isEmpty())
        return false;
    bool ok;
    if (k.globalType) {
        ok = m_conn.exec(QStringLiteral("INSERT INTO global (type, code) VALUES (?, ?)"),
                         {QString::fromLatin1(k.globalType), v});
    } else {
        // The id comes back from the insert itself (never a later MAX(id),
        // which another desk's insert may have moved on).
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                          .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.column));
        const bool withId = newId && k.order;
        if (withId)
            sql += QStringLiteral(" RETURNING ") + QString::fromLatin1(k.order);
        QSqlQuery q;
        ok = m_conn.exec(sql, {v}, &q);
        if (ok && withId) {
            ok = q.next();
            if (ok)
                *newId = q.value(0).toInt();
        }
    }
    if (!ok)
        m_error = m_conn.errorText();
    return ok;
}

int CodeTables::remove(CodeKind kind, const QString &value)
{
    const KindInfo &k = info(kind);
    QVariantList values;
    const QString where = rowsOf(k, &values);
    values << value;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QString::fromLatin1(k.table), where), values, &q)) {
        m_error = m_conn.errorText();
        return -1;
    }
    return q.numRowsAffected();
}

int CodeTables::rename(CodeKind kind, const QString &oldValue, const QString &newValue)
{
    const KindInfo &k = info(kind);
    const QString v = newValue.trimmed();
    m_error.clear();
    if (v.isEmpty()) {
        m_error = QStringLiteral("无效‘%1‘名称，取消该操作。").arg(codeKindName(kind));
        return -1;
    }
    if (v != oldValue && exists(kind, v)) {
        m_error = QStringLiteral("%1名称'%2'已经存在。").arg(codeKindName(kind), v);
        return -1;
    }
    if (!m_error.isEmpty())
        return -1;
    QVariantList values{v};
    const QString where = rowsOf(k, &values);
    values << oldValue;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                         .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.column), where),
                     values, &q)) {
        m_error = m_conn.errorText();
        return -1;
    }
    return q.numRowsAffected();
}

} // namespace korvel
