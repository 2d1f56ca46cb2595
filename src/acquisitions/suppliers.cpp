#include "acquisitions/suppliers.h"
#include "common/database.h"

#include <QSqlQuery>

namespace korvel::acquisitions {

const QStringList &SupplierStore::columns()
{
    static const QStringList c = {QStringLiteral("publisher"), QStringLiteral("pubplace"), QStringLiteral("address"),
                                  QStringLiteral("zipcode"),   QStringLiteral("tel"),      QStringLiteral("fax"),
                                  QStringLiteral("email"),     QStringLiteral("web"),      QStringLiteral("pubclass")};
    return c;
}

const QStringList &SupplierStore::headers()
{
    static const QStringList h = {QStringLiteral("名  称"),   QStringLiteral("所在城市"), QStringLiteral("地  址"),
                                  QStringLiteral("邮 编"),    QStringLiteral("联系电话"), QStringLiteral("传  真"),
                                  QStringLiteral("电子邮件"), QStringLiteral("网  址"),   QStringLiteral("类 型")};
    return h;
}

std::optional<QList<QStringList>> SupplierStore::list(const SqlWhere &where, const QString &orderby)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM cggys").arg(columns().join(QLatin1Char(','))) + where.text
                         + orderby,
                     where.values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < columns().size(); ++c)
            row << (q.value(c).isNull() ? QString() : q.value(c).toString());
        rows << row;
    }
    return rows;
}

std::optional<bool> SupplierStore::exists(const QString &name)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT publisher FROM cggys WHERE publisher = ?"), {name}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    return q.next();
}

bool SupplierStore::insert(const QStringList &values)
{
    QStringList names{columns().at(0)};
    QVariantList params{values.value(0)};
    for (int i = 1; i < 8; ++i) {
        if (values.value(i).isEmpty())
            continue;
        names << columns().at(i);
        params << values.value(i);
    }
    names << columns().at(8);
    params << values.value(8);
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q;
    m_taken = false;
    if (!m_conn.exec(QStringLiteral("INSERT INTO cggys (%1) VALUES (%2)")
                         .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     params, &q)) {
        m_error = m_conn.errorText();
        m_taken = isUniqueViolation(q.lastError());
        return false;
    }
    if (q.numRowsAffected() != 1) {
        m_error = QStringLiteral("供应商资料添加出错，取消该操作。");
        return false;
    }
    return true;
}

bool SupplierStore::update(const QString &doName, const QList<int> &changed, const QStringList &values)
{
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < columns().size(); ++i) {
        if (!changed.contains(i))
            continue;
        sets << columns().at(i) + QStringLiteral(" = ?");
        // An emptied box is an empty text, not Null.
        const QString v = values.value(i);
        params << (v.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(v));
    }
    if (sets.isEmpty())
        return true;
    params << doName;
    QSqlQuery q;
    m_taken = false;
    if (!m_conn.exec(QStringLiteral("UPDATE cggys SET %1 WHERE publisher = ?").arg(sets.join(QStringLiteral(", "))),
                     params, &q)) {
        m_error = m_conn.errorText();
        m_taken = isUniqueViolation(q.lastError());
        return false;
    }
    if (q.numRowsAffected() != 1) {
        m_error = QStringLiteral("供应商资料修改出错，取消该操作。");
        return false;
    }
    return true;
}

std::optional<DeletedRows> SupplierStore::remove(const QStringList &names)
{
    m_error.clear();
    QVariantList keys;
    for (const QString &name : names)
        keys << name;
    return deleteRows(m_conn, {QStringLiteral("cggys"), QStringLiteral("publisher"), {}, {}, {}}, keys, &m_error);
}

int validateSupplier(const QStringList &values, QString *message)
{
    struct Required { int index; const char *message; };
    static const Required required[] = {
        {0, "‘单位名称’输入不能为空，取消该操作。"},
        {1, "‘所在城市’输入不能为空，取消该操作。"},
        {2, "‘通讯地址’输入不能为空，取消该操作。"},
        {8, "‘类型’输入不能为空，取消该操作。"},
    };
    for (const Required &r : required)
        if (values.value(r.index).trimmed().isEmpty()) {
            *message = QString::fromUtf8(r.message);
            return r.index;
        }
    return -1;
}

QString supplierExistsText(const QString &name)
{
    return QStringLiteral("单位名称'") + name + QStringLiteral("'已经存在，取消该操作。");
}

} // namespace korvel::acquisitions
