#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

class Connection;

// The nine kinds of short value lists that the programs offer in their
// drop-down boxes. Each lives in a table of its own or in the rows of one
// `type` of `global`; the value text itself identifies a value.
enum class CodeKind {
    DocumentType,     // "文献类型": wxlx.docclass
    Language,         // "语言种类": global 'language'
    Size,             // "作品尺寸": cck.measure
    PurchaseMethod,   // "采购方式": global 'cgkcgff'
    SubscriptionType, // "征订类型": global 'qktype'
    Location,         // "馆藏地址": czk.bookplace
    ArticleSection,   // "文章栏目": global 'wztype'
    ReaderType,       // "读者类型": dzlx.readerclass
    ReaderUnit,       // "读者单位": dzdw.readunit
};

// The nine kinds in menu order.
QList<CodeKind> allCodeKinds();

// The kind's name ("文献类型" …), which heads its list and names its menu item.
QString codeKindName(CodeKind kind);

// The kind of a name, or nothing for a text that names no kind.
std::optional<CodeKind> codeKindFromName(const QString &name);

// Lists and changes the values of one kind on an open connection. Values are
// compared exactly (letter case and inner blanks count); add and rename take
// the value without leading and trailing blanks. Each call is one statement;
// failures return false (or an empty list) with errorText() set.
class CodeTables {
public:
    explicit CodeTables(Connection &conn) : m_conn(conn) {}

    // The values of a kind in the database's order: the order of adding for
    // the kinds with an id column (document types, locations, reader types
    // and units); the other kinds have no column that keeps it, and a
    // renamed value may move. Empty on failure (see errorText()).
    QStringList list(CodeKind kind);

    // True when the kind has the value (exact comparison).
    bool exists(CodeKind kind, const QString &value);

    // Adds a value. Refused (false) when it is empty after trimming or the
    // kind has it already. For a kind with an id column, *newId (when
    // given) receives the id that the insert itself returned; otherwise 0.
    bool add(CodeKind kind, const QString &value, int *newId = nullptr);

    // Deletes every row of the kind with the value; the number of rows
    // deleted, or -1 on failure. Copies of the value in titles, copies or
    // readers stay as they are.
    int remove(CodeKind kind, const QString &value);

    // Renames the kind's rows holding oldValue; the number of rows changed,
    // or -1 on failure (also when newValue is empty after trimming, or
    // another row of the kind holds it already).
    int rename(CodeKind kind, const QString &oldValue, const QString &newValue);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
