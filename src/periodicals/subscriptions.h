#pragma once
#include "common/querybuilder.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::periodicals {

// The fields of a subscription (a row of qk) in the order of the entry form:
// the index of a field is its place in the form's change marks.
enum SubscriptionField {
    ZdCode, Issn, Name, Publisher, Price, Count, Amount, Memo, Type, Language, Year,
    kSubscriptionFields
};

// The column of qk that a field fills (`"count"`, quoted, for Count).
QString subscriptionColumn(int field);

// The entry form's message for a number that is not stored: price and
// amount are amounts of at most two decimals, the count a whole number.
inline QString invalidNumberMessage() { return QStringLiteral("无效数字格式，取消该操作。"); }

// The first of price, count and amount that is filled but no number the
// columns keep (-1 when all are fine).
int invalidNumberField(const QStringList &fields);

// A year as the entry form keeps it: text + "-01-01" read as yyyy-MM-dd
// gives the year in four digits ("2002"); nothing otherwise.
std::optional<QString> subscriptionYear(const QString &text);

// One found subscription of the duplicate check: id and the six shown cells
// (期刊名称, 征订编号, ISSN, 出 版 社, 类 型, 数 量).
struct SubscriptionHit {
    qint64 id = 0;
    QStringList cells;
};

// The statements of the subscription form and of its duplicate check. Each
// call is one action on the caller's connection; a failure returns nothing
// (or false / 0) with errorText() set.
class SubscriptionStore {
public:
    explicit SubscriptionStore(Connection &conn) : m_conn(conn) {}

    // The ids of the list: every subscription, or those of a filter (the
    // browser's condition, bound) in its order (a column list), else in the
    // database's order.
    std::optional<QList<qint64>> ids(const SqlWhere &where = {}, const QString &orderBy = {});

    // The eleven field texts of a subscription (NULL columns empty, amounts
    // as "0.00"). Nothing with errorText() empty when the row is gone.
    std::optional<QStringList> read(qint64 id);

    // Adds a subscription: the filled fields, the date and the operator; the
    // id comes from the 'qkid' counter, drawn before the insert. 0 on failure.
    qint64 insert(const QStringList &fields, const QString &operatorName, const QDate &date);

    // Writes the changed fields of a subscription (an empty field as NULL).
    // False when a statement failed, or (errorText() empty) no row changed.
    bool update(qint64 id, const QStringList &fields, const QList<int> &changed);

    // The duplicate check's search over every subscription: by title
    // (contains the text as typed) or by ISSN (equal).
    std::optional<QList<SubscriptionHit>> search(bool byTitle, const QString &text);

    QString errorText() const { return m_error; }

private:
    QVariant value(int field, const QString &text) const;
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel::periodicals
