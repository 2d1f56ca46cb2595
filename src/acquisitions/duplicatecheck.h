#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace korvel {

class Connection;
class Dialect;

namespace acquisitions {

// The search that every new order begins with: the catalogue (zsk), the
// open and received orders (cgk, status 0 and 1) and the copy-cataloguing
// store (taoluTable) at once, by ISBN (equal, without letter case) or by
// title (containing the text, without letter case).
class DuplicateCheck {
public:
    explicit DuplicateCheck(Connection &conn) : m_conn(conn) {}

    // The status texts of the rows: a catalogued title and a store record.
    static QString catalogued() { return QStringLiteral("已编目"); }
    static QString inStore() { return QStringLiteral("套录库"); }

    // The statement and the values bound in its three branches.
    static QString searchSql(const Dialect &dialect, bool byIsbn);
    static QVariantList searchValues(const QString &text, bool byIsbn);

    // The rows found, each "IDs", "状态", "书   名", "出 版 者", "ISBN",
    // "版本、版次", "册 数" (empty for a store record), ordered by 状态;
    // rows equal in every column come once. nullopt on failure.
    std::optional<QList<QStringList>> search(const QString &text, bool byIsbn);
    // The grid's column headers.
    static QStringList headers();

    // The order form's boxes 0 to 18 filled from the found record of a row
    // (its status text and id): a catalogued title or a store record fills
    // 书名, 著者, ISBN, 出版者, 出版地, 出版日期, 版本版次, 页码, 开本, 预分类
    // and 文献类型; an order fills boxes 0 to 15. An empty list when the
    // record is gone or the status is none of those; nullopt on failure.
    std::optional<QStringList> copyFoundRecord(const QString &status, const QString &id);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace acquisitions
} // namespace korvel
