#include "common/schema.h"
#include "common/database.h"
#include "common/schemadef.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>

namespace korvel {

namespace schema {

namespace {

const QString kVersionTable = QStringLiteral("korvel_schema");

QString columnType(const Column &c, const Dialect &d)
{
    switch (c.type) {
    case Type::Identity: return d.identityColumn();
    case Type::Int:
    case Type::Flag: return QStringLiteral("INTEGER");
    case Type::Money: return QStringLiteral("NUMERIC(12,2)");
    case Type::Text: return QStringLiteral("TEXT");
    case Type::VarChar: return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case Type::Date: return d.dateType();
    case Type::DateTime: return d.dateTimeType();
    }
    return QString();
}

QString defaultSql(const Column &c, const Dialect &d)
{
    if (!c.defaultValue)
        return QString();
    if (QLatin1String(c.defaultValue) == QLatin1String(kDefaultNow))
        return QStringLiteral(" DEFAULT (%1)").arg(d.now());
    return QStringLiteral(" DEFAULT ") + QString::fromUtf8(c.defaultValue);
}

// The checks that keep both backends alike: SQLite does not enforce the
// width of VARCHAR, PostgreSQL does.
QString checksSql(const Column &c, const Dialect &d)
{
    const QString n = QString::fromLatin1(c.name);
    QStringList checks;
    if (c.type == Type::Flag)
        checks << n + QStringLiteral(" IN (0,1)");
    if (c.type == Type::VarChar && !d.isPostgres())
        checks << QStringLiteral("length(%1) <= %2").arg(n).arg(c.width);
    if (c.flags & Trimmed)
        checks << QStringLiteral("%1 = trim(%1) AND %1 <> ''").arg(n);
    if (checks.isEmpty())
        return QString();
    return QStringLiteral(" CHECK (") + checks.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// A column as declared in CREATE TABLE (inCreate) or ADD COLUMN (keys and
// uniqueness of added columns go into indexes instead).
QString columnSql(const Column &c, const Dialect &d, bool inCreate)
{
    QString s = QString::fromLatin1(c.name) + QLatin1Char(' ') + columnType(c, d);
    if (c.type == Type::Identity)
        return s;
    if ((c.flags & NotNull) && (inCreate || c.defaultValue))
        s += QStringLiteral(" NOT NULL");
    s += defaultSql(c, d);
    if (inCreate && (c.flags & PrimaryKey))
        s += QStringLiteral(" PRIMARY KEY");
    else if (inCreate && (c.flags & Unique))
        s += QStringLiteral(" UNIQUE");
    s += checksSql(c, d);
    return s;
}

QString indexName(const QString &table, const QString &columns)
{
    // "a, b" gives ix_t_a_b; an expression such as "UPPER(isbn)" gives
    // ix_t_upper_isbn.
    QString n = QStringLiteral("ix_") + table.toLower() + QLatin1Char('_');
    bool separated = false;
    for (const QChar c : columns.toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            if (separated && !n.endsWith(QLatin1Char('_')))
                n += QLatin1Char('_');
            separated = false;
            n += c;
        } else if (c != QLatin1Char(' ')) {
            separated = true;
        }
    }
    return n;
}

QString createIndexSql(const QString &table, const Index &ix, const Dialect &d)
{
    QString cols = QString::fromLatin1(ix.columns);
    QString name = indexName(table, cols);
    QString carried;
    if (ix.carried) {
        const QString more = QString::fromLatin1(ix.carried);
        name = indexName(table, cols + QLatin1Char(',') + more);
        if (d.isPostgres())
            carried = QStringLiteral(" INCLUDE (%1)").arg(more);
        else
            cols += QStringLiteral(", ") + more;
    }
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)%5")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), name, table, cols, carried);
}

// Every table and view of the database (lower-case names) with its columns.
bool readCatalogue(Connection &conn, QHash<QString, QSet<QString>> *tables, QSet<QString> *views,
                   QString *error)
{
    QSqlQuery q;
    if (conn.dialect().isPostgres()) {
        if (!conn.exec(QStringLiteral("SELECT c.table_name, c.column_name, t.table_type "
                                      "FROM information_schema.columns c JOIN information_schema.tables t "
                                      "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
                                      "WHERE c.table_schema = current_schema()"),
                       {}, &q)) {
            *error = conn.errorText();
            return false;
        }
        while (q.next()) {
            const QString t = q.value(0).toString().toLower();
            if (q.value(2).toString() == QLatin1String("VIEW"))
                views->insert(t);
            else
                (*tables)[t].insert(q.value(1).toString().toLower());
        }
        return true;
    }
    if (!conn.exec(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view')"), {}, &q)) {
        *error = conn.errorText();
        return false;
    }
    QStringList names;
    while (q.next()) {
        if (q.value(1).toString() == QLatin1String("view"))
            views->insert(q.value(0).toString().toLower());
        else
            names << q.value(0).toString();
    }
    for (const QString &name : std::as_const(names)) {
        QSqlQuery cols;
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (!conn.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted), {}, &cols)) {
            *error = conn.errorText();
            return false;
        }
        QSet<QString> &set = (*tables)[name.toLower()];
        while (cols.next())
            set.insert(cols.value(1).toString().toLower());
    }
    return true;
}

bool run(Connection &conn, const QString &sql, QString *error)
{
    if (conn.exec(sql))
        return true;
    // A full disk's words (their first line names the folder) lead: the
    // statement is no cause the user can act on.
    *error = conn.failure() == ConnectFailure::DiskFull
        ? conn.errorText().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') + sql + QStringLiteral(": ")
            + conn.errorText().section(QLatin1Char('\n'), 1)
        : sql + QStringLiteral(": ") + conn.errorText();
    return false;
}

int readVersion(Connection &conn, bool *ok)
{
    QSqlQuery q;
    *ok = conn.exec(storedVersionQuery(), {}, &q) && q.next();
    return *ok ? q.value(0).toInt() : 0;
}

// The suite's tables that a PostgreSQL login finds in its schema, read
// from the server's own catalogue: the information_schema views that
// readCatalogue() reads show only the tables the login may use, so a
// library whose tables it may not read would look empty, and the schema's
// statements would then try to create it over again (and fail, in the
// server's words, on a schema that is another's). Such a library is refused
// in words that say whom to ask; so is an upgrade that needs the tables'
// owner (*allOwned false, *owner one of their owners).
bool checkPostgresRights(Connection &conn, const Definition &def, bool *allOwned, QString *owner, QString *error)
{
    QSet<QString> ours{kVersionTable};
    for (const Table &t : def.tables)
        ours.insert(QString::fromLatin1(t.name).toLower());
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT c.relname, pg_get_userbyid(c.relowner), "
                                  "has_table_privilege(c.oid, 'SELECT') AND has_schema_privilege(n.oid, 'USAGE'), "
                                  "pg_has_role(c.relowner, 'USAGE'), current_user, current_database() "
                                  "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = COALESCE(current_schema(), 'public') AND c.relkind IN ('r', 'p')"),
                   {}, &q)) {
        *error = conn.errorText();
        return false;
    }
    *allOwned = true;
    while (q.next()) {
        if (!ours.contains(q.value(0).toString()))
            continue;
        if (!q.value(3).toBool()) {
            *allOwned = false;
            *owner = q.value(1).toString();
        }
        if (!q.value(2).toBool()) {
            *error = QStringLiteral("本登录用户【%1】对数据库【%2】没有权限：数据库里已经有本系统的数据表（所有者是【%3】），"
                                    "但本用户不能读取它们。")
                         .arg(q.value(4).toString(), q.value(5).toString(), q.value(1).toString())
                + rightsAdvice();
            return false;
        }
    }
    return true;
}

bool upgrade(Connection &conn, const Definition &def, QString *error)
{
    const Dialect &d = conn.dialect();
    bool allOwned = true;
    QString owner;
    if (d.isPostgres()) {
        // One upgrade at a time per schema; the lock ends with the transaction.
        if (!run(conn, QStringLiteral("SELECT pg_advisory_xact_lock(74611, hashtext(current_schema()))"), error)
            || !checkPostgresRights(conn, def, &allOwned, &owner, error))
            return false;
    }
    QHash<QString, QSet<QString>> tables;
    QSet<QString> views;
    if (!readCatalogue(conn, &tables, &views, error))
        return false;
    int stored = 0;
    if (tables.contains(kVersionTable)) {
        bool ok = false;
        stored = readVersion(conn, &ok);
        if (!ok) {
            *error = conn.errorText();
            return false;
        }
    }
    if (stored == def.version)
        return true; // another process was first
    if (stored > def.version) {
        *error = QStringLiteral("数据库的结构版本（%1）比本程序的（%2）新，请使用新版本的程序。")
                     .arg(stored).arg(def.version);
        return false;
    }
    if (stored > 0 && !allOwned) {
        *error = QStringLiteral("数据库的结构需要从版本 %1 升级到 %2，但本登录用户不是数据表的所有者，不能升级。"
                                "请先用数据表的所有者【%3】或数据库的超级用户运行一次本程序，升级以后本用户可以照常使用。")
                     .arg(stored).arg(def.version).arg(owner);
        return false;
    }
    // Views go first, so that no view stands in the way of a table change,
    // and come back at the end with the current definitions.
    for (const View &v : def.views)
        if (views.contains(QString::fromLatin1(v.name).toLower())
            && !run(conn, QStringLiteral("DROP VIEW %1").arg(QString::fromLatin1(v.name)), error))
            return false;
    for (const Table &t : def.tables) {
        const QString name = QString::fromLatin1(t.name);
        const auto it = tables.constFind(name.toLower());
        if (it == tables.constEnd()) {
            if (!run(conn, createTableSql(t, d), error))
                return false;
        } else {
            for (const Column &c : t.columns) {
                const QString col = QString::fromLatin1(c.name);
                if (it->contains(col.toLower()))
                    continue;
                if (!run(conn, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(name, columnSql(c, d, false)), error))
                    return false;
                if ((c.flags & (PrimaryKey | Unique))
                    && !run(conn, createIndexSql(name, Index{c.name, true}, d), error))
                    return false;
            }
        }
        for (const Index &ix : t.indexes)
            if (!run(conn, createIndexSql(name, ix, d), error))
                return false;
    }
    for (const Step &s : def.steps) {
        if (s.version <= stored || s.version > def.version)
            continue;
        QString stepError;
        if (!s.apply(conn, &stepError)) {
            *error = QStringLiteral("升级到结构版本 %1 时出错：%2").arg(s.version).arg(stepError);
            return false;
        }
    }
    for (const View &v : def.views)
        if (!run(conn, QStringLiteral("CREATE VIEW %1 AS %2").arg(QString::fromLatin1(v.name), v.select(d)), error))
            return false;
    if (!tables.contains(kVersionTable)
        && !run(conn, QStringLiteral("CREATE TABLE %1 (version INTEGER NOT NULL)").arg(kVersionTable), error))
        return false;
    if (!run(conn, QStringLiteral("DELETE FROM ") + kVersionTable, error))
        return false;
    if (!conn.exec(QStringLiteral("INSERT INTO %1 (version) VALUES (?)").arg(kVersionTable), {def.version})) {
        *error = conn.errorText();
        return false;
    }
    return true;
}

// The longest text stored in a column (0 for an empty table).
bool longestValue(Connection &conn, const QString &table, const QString &column, int *longest, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT MAX(LENGTH(%1)) FROM %2").arg(column, table), {}, &q) || !q.next()) {
        *error = conn.errorText();
        return false;
    }
    *longest = q.value(0).toInt();
    return true;
}

// The type a declared text column should have in the database: its own
// width, or the longest stored value when that is longer, so that no row
// is lost when a column becomes narrower.
bool wantedType(Connection &conn, const QString &table, const Column &c, QString *type, QString *error)
{
    if (c.type == Type::Text) {
        *type = QStringLiteral("TEXT");
        return true;
    }
    int longest = 0;
    if (!longestValue(conn, table, QString::fromLatin1(c.name), &longest, error))
        return false;
    *type = QStringLiteral("VARCHAR(%1)").arg(qMax(c.width, longest));
    return true;
}

QString declaredType(const Column &c)
{
    return c.type == Type::Text ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR(%1)").arg(c.width);
}

bool alignPostgres(Connection &conn, const Definition &def, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT table_name, column_name, data_type, character_maximum_length "
                                  "FROM information_schema.columns WHERE table_schema = current_schema()"),
                   {}, &q)) {
        *error = conn.errorText();
        return false;
    }
    QHash<QString, QString> stored; // "table.column" -> TEXT / VARCHAR(n) / other
    while (q.next()) {
        const QString kind = q.value(2).toString();
        QString type = kind.toUpper();
        if (kind == QLatin1String("character varying"))
            type = q.value(3).isNull() ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR(%1)").arg(q.value(3).toInt());
        stored.insert(q.value(0).toString().toLower() + QLatin1Char('.') + q.value(1).toString().toLower(), type);
    }
    q.finish();
    for (const Table &t : def.tables) {
        const QString table = QString::fromLatin1(t.name);
        for (const Column &c : t.columns) {
            if (c.type != Type::Text && c.type != Type::VarChar)
                continue;
            const QString col = QString::fromLatin1(c.name);
            const auto it = stored.constFind(table.toLower() + QLatin1Char('.') + col.toLower());
            if (it == stored.constEnd() || *it == declaredType(c))
                continue;
            QString type;
            if (!wantedType(conn, table, c, &type, error))
                return false;
            if (*it != type
                && !run(conn, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, col, type), error))
                return false;
        }
    }
    return true;
}

// SQLite keeps widths as checks in the table's definition, so a table whose
// text columns changed is rebuilt: a new table as declared, the rows copied,
// the old table dropped, the new one renamed, its indexes and its identity
// counter restored.
bool rebuildSqliteTable(Connection &conn, const Table &declared, const QString &storedName,
                        const QStringList &storedColumns, QString *error)
{
    const Dialect &d = conn.dialect();
    Table t = declared;
    QStringList copied;
    for (Column &c : t.columns) {
        const QString col = QString::fromLatin1(c.name);
        if (!storedColumns.contains(col, Qt::CaseInsensitive))
            continue;
        copied << col;
        if (c.type == Type::VarChar) {
            int longest = 0;
            if (!longestValue(conn, storedName, col, &longest, error))
                return false;
            c.width = qMax(c.width, longest);
        }
    }
    const QByteArray tempName = QByteArrayLiteral("korvel_rebuild_") + QByteArray(declared.name).toLower();
    t.name = tempName.constData();
    QString create = createTableSql(t, d);
    // Columns the declaration does not know keep their values.
    QStringList extra;
    for (const QString &col : storedColumns) {
        bool known = false;
        for (const Column &c : declared.columns)
            known = known || col.compare(QString::fromLatin1(c.name), Qt::CaseInsensitive) == 0;
        if (!known)
            extra << col;
    }
    if (!extra.isEmpty()) {
        create.chop(1);
        create += QStringLiteral(", ") + extra.join(QStringLiteral(", ")) + QLatin1Char(')');
        copied += extra;
    }
    QVariant sequence;
    {
        QSqlQuery q;
        if (conn.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {storedName}, &q) && q.next())
            sequence = q.value(0);
    }
    const QString cols = copied.join(QLatin1Char(','));
    const QString table = QString::fromLatin1(declared.name);
    if (!run(conn, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(tempName)), error)
        || !run(conn, create, error)
        || !run(conn, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(QString::fromLatin1(tempName), cols, storedName), error)
        || !run(conn, QStringLiteral("DROP TABLE %1").arg(storedName), error)
        || !run(conn, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QString::fromLatin1(tempName), table), error))
        return false;
    for (const Index &ix : declared.indexes)
        if (!run(conn, createIndexSql(table, ix, conn.dialect()), error))
            return false;
    if (sequence.isValid()
        && (!conn.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table})
            || !conn.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, MAX(?, "
                                         "(SELECT COALESCE(MAX(%1), 0) FROM %2)))")
                              .arg(QString::fromLatin1(declared.columns.front().name), table),
                          {table, sequence}))) {
        *error = conn.errorText();
        return false;
    }
    return true;
}

bool alignSqlite(Connection &conn, const Definition &def, QString *error)
{
    for (const Table &t : def.tables) {
        QString storedName;
        {
            QSqlQuery q;
            if (!conn.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                           {QString::fromLatin1(t.name)}, &q)) {
                *error = conn.errorText();
                return false;
            }
            if (!q.next())
                continue;
            storedName = q.value(0).toString();
        }
        QHash<QString, QString> types;
        QStringList storedColumns;
        {
            QSqlQuery q;
            if (!conn.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(storedName), {}, &q)) {
                *error = conn.errorText();
                return false;
            }
            while (q.next()) {
                storedColumns << q.value(1).toString();
                types.insert(q.value(1).toString().toLower(), q.value(2).toString().toUpper());
            }
        }
        bool rebuild = false;
        for (const Column &c : t.columns) {
            if (rebuild)
                break;
            if (c.type != Type::Text && c.type != Type::VarChar)
                continue;
            const auto it = types.constFind(QString::fromLatin1(c.name).toLower());
            if (it == types.constEnd() || *it == declaredType(c))
                continue;
            QString type;
            if (!wantedType(conn, storedName, c, &type, error))
                return false;
            rebuild = *it != type;
        }
        if (rebuild && !rebuildSqliteTable(conn, t, storedName, storedColumns, error))
            return false;
    }
    return true;
}

} // namespace

QString createTableSql(const Table &table, const Dialect &dialect)
{
    QStringList cols;
    for (const Column &c : table.columns)
        cols << columnSql(c, dialect, true);
    if (!table.primaryKey)
        return QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromLatin1(table.name), cols.join(QStringLiteral(", ")));
    cols << QStringLiteral("PRIMARY KEY (%1)").arg(QString::fromLatin1(table.primaryKey));
    return QStringLiteral("CREATE TABLE %1 (%2)%3")
        .arg(QString::fromLatin1(table.name), cols.join(QStringLiteral(", ")),
             dialect.isPostgres() ? QString() : QStringLiteral(" WITHOUT ROWID"));
}

QStringList existingColumns(Connection &conn, const QString &table)
{
    QHash<QString, QSet<QString>> tables;
    QSet<QString> views;
    QString error;
    if (!readCatalogue(conn, &tables, &views, &error))
        return {};
    QStringList cols = tables.value(table.toLower()).values();
    cols.sort();
    return cols;
}

bool alignColumnTypes(Connection &conn, const Definition &def, QString *error)
{
    return conn.dialect().isPostgres() ? alignPostgres(conn, def, error) : alignSqlite(conn, def, error);
}

const Column *findColumn(const Definition &def, const QString &table, const QString &column)
{
    for (const Table &t : def.tables) {
        if (table.compare(QString::fromLatin1(t.name), Qt::CaseInsensitive) != 0)
            continue;
        for (const Column &c : t.columns)
            if (column.compare(QString::fromLatin1(c.name), Qt::CaseInsensitive) == 0)
                return &c;
    }
    return nullptr;
}

int storedSchemaVersion(Connection &conn)
{
    bool ok = false;
    const int v = readVersion(conn, &ok);
    return ok ? v : 0;
}

bool applySchema(Connection &conn, const Definition &def, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    if (conn.inTransaction()) {
        *error = QStringLiteral("ensureSchema cannot run inside an open transaction");
        return false;
    }
    bool ok = false;
    if (readVersion(conn, &ok) == def.version && ok)
        return true;
    if (!conn.begin()) {
        *error = conn.errorText();
        return false;
    }
    if (!upgrade(conn, def, error)) {
        conn.rollback();
        return false;
    }
    if (!conn.commit()) {
        *error = conn.errorText();
        return false;
    }
    return true;
}

} // namespace schema

bool ensureSchema(Connection &conn, QString *error)
{
    return schema::applySchema(conn, schema::suiteSchema(), error);
}

void installSchema() { setSchemaInitializer(&ensureSchema); }

QString storedVersionQuery() { return QStringLiteral("SELECT MAX(version) FROM ") + schema::kVersionTable; }

QString librarySchemaFault(int version, const QStringList &tables)
{
    const schema::Definition &def = schema::suiteSchema();
    if (version < 1)
        return QStringLiteral("没有本系统的数据库结构版本。");
    if (version > def.version)
        return QStringLiteral("数据库的结构版本（%1）比本程序的（%2）新，请使用新版本的程序。").arg(version).arg(def.version);
    QSet<QString> present;
    for (const QString &t : tables)
        present.insert(t.toLower());
    QStringList missing;
    for (const schema::Table &t : def.tables)
        if (t.since <= version && !present.contains(QString::fromLatin1(t.name).toLower()))
            missing << QString::fromLatin1(t.name);
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("结构版本 %1 的数据表不全，缺少：%2。").arg(version).arg(missing.join(QStringLiteral("、")));
}

int currentSchemaVersion() { return schema::suiteSchema().version; }

int columnWidth(const QString &table, const QString &column)
{
    const schema::Column *c = schema::findColumn(schema::suiteSchema(), table, column);
    return c && c->type == schema::Type::VarChar ? c->width : 0;
}

QString newPrintRunId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace korvel
