#include "circulation/readers/readertypes.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlQuery>

namespace korvel::circulation {

namespace {

struct ListTable {
    QString table, id, name;
};

ListTable tableOf(NameKind kind)
{
    if (kind == NameKind::Type)
        return {QStringLiteral("dzlx"), QStringLiteral("dzlxid"), QStringLiteral("readerclass")};
    return {QStringLiteral("dzdw"), QStringLiteral("dzdwid"), QStringLiteral("readunit")};
}

} // namespace

NameChange ReaderTypeStore::failed()
{
    m_error = m_conn.errorText();
    return {NameChange::Failed, m_error};
}

QList<NameRow> ReaderTypeStore::list(NameKind kind)
{
    m_error.clear();
    const ListTable t = tableOf(kind);
    QList<NameRow> rows;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(t.id, t.name, t.table), {}, &q)) {
        m_error = m_conn.errorText();
        return rows;
    }
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

QVariant ReaderTypeStore::insertedId(const QString &insert, const QString &name)
{
    // The id comes back from the insert itself: a later MAX(id) may be
    // another desk's row of the same name.
    QSqlQuery q;
    if (!m_conn.exec(insert, {name}, &q) || !q.next())
        return QVariant();
    return q.value(0);
}

int ReaderTypeStore::taken(NameKind kind, const QString &name, qint64 exceptId)
{
    const ListTable t = tableOf(kind);
    const QVariant n = m_conn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 <> ?").arg(t.table, t.name, t.id),
        {name, exceptId});
    if (!n.isValid())
        return -1;
    return n.toInt() > 0 ? 1 : 0;
}

NameChange ReaderTypeStore::addType(const QString &name)
{
    m_error.clear();
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    const int found = taken(NameKind::Type, name);
    if (found < 0)
        return failed();
    if (found > 0)
        return {NameChange::Duplicate};
    const QVariant id = insertedId(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES (?) RETURNING dzlxid"), name);
    if (!id.isValid())
        return failed();
    const QVariant rules = m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM jycs WHERE readerclass = ?"), {name});
    if (!rules.isValid())
        return failed();
    if (rules.toInt() == 0) {
        QSqlQuery q;
        if (!m_conn.exec(QStringLiteral("INSERT INTO jycs (readerclass) VALUES (?)"), {name}, &q)) {
            // Another desk added the same type meanwhile.
            if (isUniqueViolation(q.lastError()))
                return {NameChange::Duplicate};
            return failed();
        }
    }
    if (!tx.commit())
        return failed();
    NameChange done;
    done.id = id.toLongLong();
    return done;
}

NameChange ReaderTypeStore::renameType(const NameRow &row, const QString &newName)
{
    m_error.clear();
    if (newName == row.name)
        return {NameChange::Unchanged};
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    const int found = taken(NameKind::Type, newName, row.id);
    if (found < 0)
        return failed();
    if (found > 0)
        return {NameChange::Duplicate};
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE dzlx SET readerclass = ? WHERE dzlxid = ? AND readerclass = ?"),
                     {newName, row.id, row.name}, &q))
        return failed();
    if (q.numRowsAffected() == 0)
        return {NameChange::Missing};
    QSqlQuery r;
    if (!m_conn.exec(QStringLiteral("UPDATE jycs SET readerclass = ? WHERE readerclass = ?"), {newName, row.name}, &r)) {
        if (isUniqueViolation(r.lastError()))
            return {NameChange::Duplicate};
        return failed();
    }
    if (!tx.commit())
        return failed();
    return {};
}

int ReaderTypeStore::rulesRows(const QString &type)
{
    m_error.clear();
    const QVariant n = m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM jycs WHERE readerclass = ?"), {type});
    if (!n.isValid()) {
        m_error = m_conn.errorText();
        return -1;
    }
    return n.toInt();
}

NameChange ReaderTypeStore::deleteType(const NameRow &row)
{
    m_error.clear();
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("DELETE FROM dzlx WHERE dzlxid = ?"), {row.id}, &q))
        return failed();
    if (q.numRowsAffected() == 0)
        return {NameChange::Missing};
    // Another row of the same name keeps the rules it shares.
    const int others = taken(NameKind::Type, row.name);
    if (others < 0)
        return failed();
    if (others == 0 && !m_conn.exec(QStringLiteral("DELETE FROM jycs WHERE readerclass = ?"), {row.name}))
        return failed();
    if (!tx.commit())
        return failed();
    return {};
}

NameChange ReaderTypeStore::addUnit(const QString &name)
{
    m_error.clear();
    const int found = taken(NameKind::Unit, name);
    if (found < 0)
        return failed();
    if (found > 0)
        return {NameChange::Duplicate};
    const QVariant id = insertedId(QStringLiteral("INSERT INTO dzdw (readunit) VALUES (?) RETURNING dzdwid"), name);
    if (!id.isValid())
        return failed();
    NameChange done;
    done.id = id.toLongLong();
    return done;
}

NameChange ReaderTypeStore::renameUnit(const NameRow &row, const QString &newName)
{
    m_error.clear();
    const int found = taken(NameKind::Unit, newName, row.id);
    if (found < 0)
        return failed();
    if (found > 0)
        return {NameChange::Duplicate};
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE dzdw SET readunit = ? WHERE dzdwid = ?"), {newName, row.id}, &q))
        return failed();
    if (q.numRowsAffected() == 0)
        return {NameChange::Missing};
    return {};
}

NameChange ReaderTypeStore::deleteUnit(const NameRow &row)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("DELETE FROM dzdw WHERE dzdwid = ?"), {row.id}, &q))
        return failed();
    if (q.numRowsAffected() == 0)
        return {NameChange::Missing};
    return {};
}

} // namespace korvel::circulation
