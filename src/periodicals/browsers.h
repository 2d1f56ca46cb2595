#pragma once
#include "common/querybuilder.h"
#include "common/rowdelete.h"
#include "common/report/reportdata.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::periodicals {

// Rows for a browse window's grid: the result's column names and every
// row's cells as text (NULL as "", amounts as "12.50").
struct GridRows {
    QStringList headers;
    QList<QStringList> rows;
};

// The statements of SerialDesk's browse windows. Every list takes a
// finished filter (text "" or " Where …" with bound values) and order
// ("" or " Order By …"), as the find dialog gives them. A delete runs in one
// transaction (deleteRows), children first, and changes nothing when a
// statement fails; every delete locks the tables in one order: articles,
// issues, bindings, subscriptions.
// A print fills its work table under a run id of its own, reads back only
// that run's rows in the order they were inserted and removes them again,
// so prints of several stations never mix. A failure gives nothing (or
// false) with errorText() set.
class SerialBrowseStore {
public:
    explicit SerialBrowseStore(Connection &conn) : m_conn(conn) {}

    // Subscriptions (期刊订购浏览).
    std::optional<GridRows> subscriptions(const SqlWhere &where, const QString &orderBy);
    // Removes subscriptions with their bindings, issues and the issues' articles.
    std::optional<DeletedRows> deleteSubscriptions(const QList<qint64> &ids);
    // The register "征订期刊管理登记表": name, years, type, price, counts, jine
    // and the totals row "合  计".
    std::optional<ReportData> printSubscriptions(const SqlWhere &where, const QString &orderBy);

    // Check-in totals per subscription (期刊验收浏览), in qkid order; a
    // subscription without issues is left out. The order is not applied.
    std::optional<GridRows> checkInTotals(const SqlWhere &where);
    // "期刊验收统计管理": name, years, type, price (issues), counts (copies), totals row.
    std::optional<ReportData> printCheckInTotals(const SqlWhere &where);

    // Issues that a query selects (all-issues browser); the order always
    // begins with qk.qkid, qkfk.fkid.
    static QString issueOrder(const QString &orderBy);
    std::optional<GridRows> issues(const SqlWhere &where, const QString &orderBy);
    // The issues of one subscription, in fkid order.
    std::optional<GridRows> issuesOf(qint64 qkid);
    // Removes issues with their articles.
    std::optional<DeletedRows> deleteIssues(const QList<qint64> &ids);
    // "分刊管理登记表": name, qishu, count, bookplace, ysdate, totals row
    // "合  计" / "共N期" / the copies. With qkid > 0 the issues of that
    // subscription, else those of the filter and order.
    std::optional<ReportData> printIssues(qint64 qkid, const SqlWhere &where, const QString &orderBy);

    // Articles that a query selects, and the articles of one issue.
    std::optional<GridRows> articles(const SqlWhere &where, const QString &orderBy);
    std::optional<GridRows> articlesOf(qint64 fkid);
    std::optional<DeletedRows> deleteArticles(const QList<qint64> &ids);
    // Article lists: name (the heading "2004年/3《…》目录"), qishu (the
    // column), subject, author, memo. With fkid > 0 the articles of that
    // issue, else those of the filter and order.
    std::optional<ReportData> printArticles(qint64 fkid, const SqlWhere &where, const QString &orderBy);

    // Bindings (过期期刊装订浏览).
    std::optional<GridRows> bindings(const SqlWhere &where, const QString &orderBy);
    std::optional<DeletedRows> deleteBindings(const QList<qint64> &ids);
    // "过期期刊装订登记表": name, months, count ("5本"), memo, totals row.
    std::optional<ReportData> printBindings(const SqlWhere &where, const QString &orderBy);

    QString errorText() const { return m_error; }

private:
    std::optional<GridRows> grid(const QString &sql, const QVariantList &values, const QList<int> &moneyColumns);
    std::optional<DeletedRows> deleteRows(const ListedRows &rows, const QList<qint64> &ids);
    bool run(const QString &sql, const QVariantList &values = {});
    std::optional<ReportData> readRun(const QString &table, const QStringList &columns, const QString &runId,
                                      const QList<int> &moneyColumns);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel::periodicals
