#pragma once
// The reader types (dzlx) and reader units (dzdw): the two name lists that
// readers refer to by name. A type owns one loan-rules row in jycs, which
// its add, rename and delete carry along.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korvel {
class Connection;
}

namespace korvel::circulation {

// One entry of a list: the number the database gave it and its name.
struct NameRow {
    qint64 id = 0;
    QString name;
};

// The rows of the shown list and its current row, shared by the list
// window and the dialog it opens (what the dialog adds or renames is in
// the list when it closes).
struct NameList {
    QList<NameRow> rows;
    int current = -1;
    bool hasCurrent() const { return current >= 0 && current < rows.size(); }
    const NameRow &currentRow() const { return rows.at(current); }
};

// Which list: reader types or reader units.
enum class NameKind { Type, Unit };

// The outcome of a change.
struct NameChange {
    enum Kind { Done, Unchanged, Duplicate, Missing, Failed } kind = Done;
    QString error; // Failed: the database's description
    qint64 id = 0; // Done by an add: the new row's number
    bool ok() const { return kind == Done; }
};

// Reads and changes the two lists on an open connection. Names are
// compared exactly (letter case counts) and stored as typed.
class ReaderTypeStore {
public:
    explicit ReaderTypeStore(Connection &conn) : m_conn(conn) {}

    // Every row of the list in the database's order; empty on failure
    // (errorText()).
    QList<NameRow> list(NameKind kind);

    // Adds a reader type with its loan-rules row (the name alone) in one
    // transaction; a type whose rules row has outlived it keeps that row.
    // Duplicate when the type exists.
    NameChange addType(const QString &name);
    // Renames a type's row and carries the new name into its rules rows,
    // in one transaction. Unchanged when the name is the same text;
    // Duplicate when another type has it; Missing when the row is no longer
    // there under its name.
    NameChange renameType(const NameRow &row, const QString &newName);
    // The number of rules rows of a type; -1 on failure.
    int rulesRows(const QString &type);
    // Deletes the type's row (by its number) and the rules rows of its name
    // in one transaction (unless another row still has the name). Missing
    // when the row is gone.
    NameChange deleteType(const NameRow &row);

    // Adds a unit; Duplicate when a unit has the name.
    NameChange addUnit(const QString &name);
    // Renames the unit row (written also when the text is the same);
    // Duplicate when another unit has the new name.
    NameChange renameUnit(const NameRow &row, const QString &newName);
    NameChange deleteUnit(const NameRow &row);

    QString errorText() const { return m_error; }

private:
    NameChange failed();
    // Runs an INSERT ... RETURNING of one name; the new row's id, or an
    // invalid value on failure.
    QVariant insertedId(const QString &insert, const QString &name);
    // 1 when a row of the list other than `exceptId` has the name, 0 when
    // none, -1 on failure.
    int taken(NameKind kind, const QString &name, qint64 exceptId = -1);

    Connection &m_conn;
    QString m_error;
};

// The messages of the types and units windows.
namespace typemsg {
inline QString promptTitle() { return QStringLiteral("操作提示"); }
inline QString typeExists() { return QStringLiteral("该读者类型已经存在！不能重复添加！"); }
inline QString typeAdded(const QString &name)
{
    return QStringLiteral("你已经增加了一个读者类型:") + name + QStringLiteral(",请到流通参数功能模块修改其流通参数");
}
inline QString typeAddedTitle() { return QStringLiteral("提示"); }
inline QString unitExists() { return QStringLiteral("输入的读者单位已经存在,请重新输入!"); }
inline QString askDeleteType()
{
    return QStringLiteral("删除读者类型，则此读者类型相关的借阅参数将同时被删除,继续删除？(Y/N)");
}
inline QString askDeleteRules() { return QStringLiteral("此读者类型已定义了流通参数,要删除这些流通参数吗？(Y/N"); }
inline QString saveFailed() { return QStringLiteral("保存失败！详细资料如下："); }
inline QString deleteFailed() { return QStringLiteral("删除失败！详细资料如下："); }
inline QString gone() { return QStringLiteral("该记录已经被删除。"); }
} // namespace typemsg

} // namespace korvel::circulation
