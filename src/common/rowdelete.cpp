#include "common/rowdelete.h"
#include "common/database.h"

#include <QSet>
#include <QSqlQuery>
#include <QThread>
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

bool valueLess(const QVariant &a, const QVariant &b)
{
    if (isNumber(a) && isNumber(b))
        return a.toLongLong() < b.toLongLong();
    return a.toString() < b.toString();
}

// The key's columns: one, or several for a key of several columns.
QStringList keyColumns(const QString &key)
{
    QStringList columns = key.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &c : columns)
        c = c.trimmed();
    return columns;
}

// The values of one key: the key itself, or the list it holds for a key of
// several columns.
QVariantList keyValues(const QVariant &key, qsizetype columns)
{
    return columns == 1 ? QVariantList{key} : key.toList();
}

bool keyLess(const QVariant &a, const QVariant &b, qsizetype columns)
{
    const QVariantList x = keyValues(a, columns), y = keyValues(b, columns);
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i) {
        if (valueLess(x[i], y[i]))
            return true;
        if (valueLess(y[i], x[i]))
            return false;
    }
    return x.size() < y.size();
}

QString keyText(const QVariant &key, qsizetype columns)
{
    QStringList parts;
    for (const QVariant &v : keyValues(key, columns))
        parts << v.toString();
    return parts.join(QChar(0x1f));
}

// The keys of a statement: the column, or the columns as a row value.
struct KeyShape {
    QStringList columns;

    QString expression() const
    {
        return columns.size() == 1 ? columns[0] : QStringLiteral("(%1)").arg(columns.join(QStringLiteral(", ")));
    }
    QString list() const { return columns.join(QStringLiteral(", ")); }
    // What follows "IN" for n keys, bound with values(): a row value's keys
    // as a VALUES list, as both databases take them.
    QString marks(qsizetype n) const
    {
        if (columns.size() == 1)
            return QStringLiteral("(%1)").arg(QStringLiteral("?,").repeated(int(n)).chopped(1));
        const QString one = QStringLiteral("(%1)").arg(QStringLiteral("?,").repeated(int(columns.size())).chopped(1));
        return QStringLiteral("(VALUES %1)").arg((one + QLatin1Char(',')).repeated(int(n)).chopped(1));
    }
    QVariantList values(const QVariantList &keys) const
    {
        QVariantList out;
        for (const QVariant &k : keys)
            out += keyValues(k, columns.size());
        return out;
    }
    QVariant read(const QSqlQuery &q) const
    {
        if (columns.size() == 1)
            return q.value(0);
        QVariantList key;
        for (int i = 0; i < columns.size(); ++i)
            key << q.value(i);
        return key;
    }
};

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
    const KeyShape shape{keyColumns(rows.key)};
    const QString lock = conn.dialect().rowLock();
    const QString where = rows.where.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(rows.where);
    for (const LinkedRows &l : rows.linked)
        for (const QVariantList &part : chunks(keys))
            if (!conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN %4 ORDER BY %1")
                                   .arg(l.key, l.table, l.link, shape.marks(part.size()))
                               + lock,
                           shape.values(part), &q))
                return failed();
    // The listed rows still there, locked: a row another desk deleted while
    // this desk waited for it is not among them.
    QVariantList found;
    QSet<QString> seen;
    for (const QVariantList &part : chunks(keys)) {
        if (!conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN %4%5 ORDER BY %1")
                               .arg(shape.list(), rows.table, shape.expression(), shape.marks(part.size()), where)
                           + lock,
                       shape.values(part) + rows.whereValues, &q))
            return failed();
        while (q.next()) {
            const QVariant key = shape.read(q);
            const QString text = keyText(key, shape.columns.size());
            if (!seen.contains(text)) {
                seen.insert(text);
                found << key;
            }
        }
    }
    for (const QVariantList &part : chunks(found)) {
        for (const LinkedRows &l : rows.linked)
            if (!conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN %3").arg(l.table, l.link, shape.marks(part.size())),
                           shape.values(part), &q))
                return failed();
        if (!conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN %3%4")
                           .arg(rows.table, shape.expression(), shape.marks(part.size()), where),
                       shape.values(part) + rows.whereValues, &q))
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
    const qsizetype columns = keyColumns(rows.key).size();
    QVariantList sorted;
    QSet<QString> seen;
    for (const QVariant &k : keys)
        if (!seen.contains(keyText(k, columns))) {
            seen.insert(keyText(k, columns));
            sorted << k;
        }
    std::sort(sorted.begin(), sorted.end(),
              [columns](const QVariant &a, const QVariant &b) { return keyLess(a, b, columns); });
    if (sorted.isEmpty())
        return DeletedRows{};
    bool conflict = false;
    for (int run = 0; run < 2; ++run) {
        if (std::optional<DeletedRows> done = deleteOnce(conn, rows, sorted, error, &conflict))
            return done;
        if (!conflict)
            return std::nullopt;
        // The database gave up this desk's delete for the other desk's
        // change: let that change through before the rows are taken again,
        // or the second run may grab a row the other desk is about to take
        // and meet it once more.
        if (run == 0)
            QThread::msleep(150);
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
