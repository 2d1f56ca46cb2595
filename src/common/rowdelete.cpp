#include "common/rowdelete.h"
#include "common/database.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace korvel {

namespace {

// Keys bound in one statement at most: far below either database's limit.
constexpr qsizetype kChunk = 500;

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool keyLess(const QVariant &a, const QVariant &b)
{
    if (isNumber(a) && isNumber(b))
        return a.toLongLong() < b.toLongLong();
    return a.toString() < b.toString();
}

QString marks(qsizetype n)
{
    return QStringLiteral("?,").repeated(int(n)).chopped(1);
}

QList<QVariantList> chunks(const QVariantList &keys)
{
    QList<QVariantList> out;
    for (qsizetype i = 0; i < keys.size(); i += kChunk)
        out << keys.mid(i, kChunk);
    return out;
}

// One run of the delete; *conflict tells a failure that met another desk's
// change.
std::optional<DeletedRows> deleteOnce(Connection &conn, const ListedRows &rows, const QVariantList &keys,
                                      QString *error, bool *conflict)
{
    *conflict = false;
    QSqlQuery q;
    auto failed = [&] {
        *error = conn.errorText();
        *conflict = isWriteConflict(q.lastError());
        return std::nullopt;
    };
    Transaction tx(conn);
    if (!tx.started())
        return failed();
    const QString lock = conn.dialect().rowLock();
    const QString where = rows.where.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(rows.where);
    for (const LinkedRows &l : rows.linked)
        for (const QVariantList &part : chunks(keys))
            if (!conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4) ORDER BY %1")
                                   .arg(l.key, l.table, l.link, marks(part.size()))
                               + lock,
                           part, &q))
                return failed();
    // The listed rows still there, locked: a row another desk deleted while
    // this desk waited for it is not among them.
    QVariantList found;
    QSet<QString> seen;
    for (const QVariantList &part : chunks(keys)) {
        if (!conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)%4 ORDER BY %1")
                               .arg(rows.key, rows.table, marks(part.size()), where)
                           + lock,
                       part + rows.whereValues, &q))
            return failed();
        while (q.next()) {
            const QVariant key = q.value(0);
            if (!seen.contains(key.toString())) {
                seen.insert(key.toString());
                found << key;
            }
        }
    }
    for (const QVariantList &part : chunks(found)) {
        for (const LinkedRows &l : rows.linked)
            if (!conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(l.table, l.link, marks(part.size())),
                           part, &q))
                return failed();
        if (!conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)%4").arg(rows.table, rows.key, marks(part.size()), where),
                       part + rows.whereValues, &q))
            return failed();
    }
    if (!tx.commit())
        return failed();
    return DeletedRows{int(found.size()), int(keys.size() - found.size())};
}

} // namespace

std::optional<DeletedRows> deleteRows(Connection &conn, const ListedRows &rows, const QVariantList &keys,
                                      QString *error)
{
    QVariantList sorted;
    QSet<QString> seen;
    for (const QVariant &k : keys)
        if (!seen.contains(k.toString())) {
            seen.insert(k.toString());
            sorted << k;
        }
    std::sort(sorted.begin(), sorted.end(), keyLess);
    if (sorted.isEmpty())
        return DeletedRows{};
    bool conflict = false;
    for (int run = 0; run < 2; ++run) {
        if (std::optional<DeletedRows> done = deleteOnce(conn, rows, sorted, error, &conflict))
            return done;
        if (!conflict)
            return std::nullopt;
    }
    *error = rowsChangedText();
    return std::nullopt;
}

std::optional<DeletedRows> deleteRowsById(Connection &conn, const QString &table, const QString &idColumn,
                                          const QList<int> &ids, QString *error)
{
    QVariantList keys;
    for (int id : ids)
        keys << id;
    return deleteRows(conn, {table, idColumn, {}, {}, {}}, keys, error);
}

QString goneRowsText(const DeletedRows &done)
{
    if (done.gone == 0)
        return {};
    if (done.deleted == 0)
        return QStringLiteral("所选的记录已经不存在（已在另一台电脑上删除），没有删除任何记录。");
    return QStringLiteral("已删除%1条记录；另有%2条记录已经不存在（已在另一台电脑上删除）。")
        .arg(done.deleted)
        .arg(done.gone);
}

QString rowsChangedText()
{
    return QStringLiteral("另一台电脑同时改变了所选的记录，请重新操作。");
}

} // namespace korvel
