#pragma once
#include "common/money.h"
#include "common/querybuilder.h"
#include "common/rowdelete.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

class Connection;

namespace circulation {

// One lost-book registration (a diushik row).
struct LostRegistration {
    QString readercode;
    QString name;
    QString readunit;
    QString barcode;
    QString bookname;
    Money amount;      // yfjine
    QDate createdate;
};

// A registration's key: at most one row per reader and barcode.
struct LostKey {
    QString readercode;
    QString barcode;
    bool operator==(const LostKey &) const = default;
};

// The messages of the lost-book forms.
namespace lostmsg {
inline QString prompt() { return QStringLiteral("操作提示"); }
inline QString duplicate() { return QStringLiteral("已经存在此书的丢失登记资料。"); }
inline QString invalidInput() { return QStringLiteral("无效数据输入，取消该操作。"); }
inline QString saveFailed() { return QStringLiteral("数据添加出错，取消该操作。"); }
inline QString badDate() { return QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"); }
inline QString shortYear() { return QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"); }
inline QString askDelete() { return QStringLiteral("是否确定删除所选的丢失登记资料？"); }
} // namespace lostmsg

// The statements of the lost-book list and registration (diushik). The
// registration's look-ups of readers and loans are FineDesk's. Values are
// bound; the amount is whole fen. Each call runs on the open connection
// given.
class LostBooks {
public:
    explicit LostBooks(Connection &conn) : m_conn(conn) {}

    // The list: barcode, bookname, readunit, readercode, name, yfjine
    // ("0.00"), createdate (yyyy-mm-dd); NULLs as empty texts.
    bool list(const SqlWhere &where, const QString &orderby, QList<QStringList> *rows);

    // The pick list of a reader's current loans: barcode and title, with
    // its bound value.
    static QString loanPickSql() { return QStringLiteral("select barcode,bookname from jhskV Where readercode=?"); }

    enum class Result { Done, Duplicate, Gone, Failed };
    // True when the reader has a registration of the barcode.
    Result exists(const LostKey &key, bool *found);
    // Adds a registration with the reader's unit of now (empty without a
    // reader row). The unique key refuses a second one of the same reader
    // and barcode (Duplicate), whoever wrote the first.
    Result add(LostRegistration *r);
    // Changes the date of the registration of key; Gone when it has none.
    Result redate(const LostKey &key, const QDate &date);
    // Deletes the registrations of keys, all or none (deleteRows); nothing
    // on failure.
    std::optional<DeletedRows> remove(const QList<LostKey> &keys);

    QString errorText() const { return m_error; }

private:
    Result failed();

    Connection &m_conn;
    QString m_error;
};

} // namespace circulation
} // namespace korvel
