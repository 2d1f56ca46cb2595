#include "periodicals/browsers.h"
#include "common/database.h"
#include "common/money.h"
#include "common/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korvel::periodicals {

namespace {

QString quoted(const QString &alias)
{
    return QLatin1Char('"') + alias + QLatin1Char('"');
}

QString moneyText(const QVariant &fen)
{
    if (fen.isNull())
        return {};
    const auto m = Money::fromFenVariant(fen);
    return m ? m->toString() : fen.toString();
}

} // namespace

bool SerialBrowseStore::run(const QString &sql, const QVariantList &values)
{
    if (m_conn.exec(sql, values))
        return true;
    m_error = m_conn.errorText();
    return false;
}

std::optional<GridRows> SerialBrowseStore::grid(const QString &sql, const QVariantList &values,
                                                const QList<int> &moneyColumns)
{
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    GridRows out;
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c)
        out.headers << rec.fieldName(c);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < rec.count(); ++c)
            cells << (moneyColumns.contains(c) ? moneyText(q.value(c))
                      : q.value(c).isNull()    ? QString()
                                               : q.value(c).toString());
        out.rows << cells;
    }
    return out;
}

std::optional<DeletedRows> SerialBrowseStore::deleteRows(const ListedRows &rows, const QList<qint64> &ids)
{
    m_error.clear();
    QVariantList keys;
    for (qint64 id : ids)
        keys << id;
    return korvel::deleteRows(m_conn, rows, keys, &m_error);
}

std::optional<ReportData> SerialBrowseStore::readRun(const QString &table, const QStringList &columns,
                                                     const QString &runId, const QList<int> &moneyColumns)
{
    const Dialect &d = m_conn.dialect();
    QStringList select;
    for (int c = 0; c < columns.size(); ++c)
        select << (moneyColumns.contains(c) ? d.fen(columns[c]) + QStringLiteral(" AS ") + columns[c] : columns[c]);
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE runid = ? ORDER BY rowno").arg(select.join(QLatin1Char(',')), table),
                     {runId}, &q)) {
        m_error = m_conn.errorText();
        run(QStringLiteral("DELETE FROM %1 WHERE runid = ?").arg(table), {runId});
        return std::nullopt;
    }
    QStringList fields;
    for (const QString &c : columns) {
        const qsizetype as = c.lastIndexOf(QStringLiteral(" AS "));
        QString name = as < 0 ? c : c.mid(as + 4);
        fields << name.remove(QLatin1Char('"'));
    }
    ReportData data(fields);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < columns.size(); ++c)
            row << (moneyColumns.contains(c) ? QVariant(moneyText(q.value(c))) : q.value(c));
        data.addRow(row);
    }
    q.finish();
    run(QStringLiteral("DELETE FROM %1 WHERE runid = ?").arg(table), {runId});
    return data;
}

// Subscriptions.

std::optional<GridRows> SerialBrowseStore::subscriptions(const SqlWhere &where, const QString &orderBy)
{
    const Dialect &d = m_conn.dialect();
    const QString sql = QStringLiteral("SELECT qkid AS \"qkID\", name AS 期刊名称, zdcode AS 征订编号, issn AS \"ISSN号\", "
                                       "publisher AS 出版社, type AS 期刊类型, lagclass AS 期刊语种, "
                                       "dates || '年' AS 订购期间, %1 AS \"价 格\", \"count\" AS \"数 量\", "
                                       "%2 AS \"金 额\", memo AS \"备  注\", %3 AS 订购日期, ydname AS 订购员 FROM qk")
                            .arg(d.fen(QStringLiteral("price")), d.fen(QStringLiteral("jine")),
                                 d.dateSlashed(QStringLiteral("yddate")))
        + where.text + orderBy;
    return grid(sql, where.values, {8, 10});
}

std::optional<DeletedRows> SerialBrowseStore::deleteSubscriptions(const QList<qint64> &ids)
{
    return deleteRows({QStringLiteral("qk"),
                       QStringLiteral("qkid"),
                       {},
                       {},
                       {{QStringLiteral("qkcontent"), QStringLiteral("wzid"),
                         QStringLiteral("(SELECT qkid FROM qkfk WHERE qkfk.fkid = qkcontent.fkid)")},
                        {QStringLiteral("qkfk"), QStringLiteral("fkid"), QStringLiteral("qkid")},
                        {QStringLiteral("qkgq"), QStringLiteral("gqid"), QStringLiteral("qkid")}}},
                      ids);
}

std::optional<ReportData> SerialBrowseStore::printSubscriptions(const SqlWhere &where, const QString &orderBy)
{
    const QString runId = newPrintRunId();
    {
        Transaction t(m_conn);
        if (!run(QStringLiteral("INSERT INTO printqkYDrep (runid, name, years, type, price, counts, jine) "
                                "SELECT ?, name, dates || '年', type, price, \"count\", jine FROM qk")
                     + where.text + orderBy,
                 QVariantList{runId} + where.values)
            || !run(QStringLiteral("INSERT INTO printqkYDrep (runid, name, counts, jine) "
                                   "SELECT ?, '合  计', SUM(counts), SUM(jine) FROM printqkYDrep WHERE runid = ?"),
                    {runId, runId})
            || !t.commit()) {
            if (m_error.isEmpty())
                m_error = m_conn.errorText();
            return std::nullopt;
        }
    }
    return readRun(QStringLiteral("printqkYDrep"),
                   {QStringLiteral("name"), QStringLiteral("years"), QStringLiteral("type"), QStringLiteral("price"),
                    QStringLiteral("counts"), QStringLiteral("jine")},
                   runId, {3, 5});
}

// Check-in totals.

namespace {
const QString kCheckInFrom = QStringLiteral(" FROM qk INNER JOIN qkfk ON qk.qkid = qkfk.qkid");
const QString kCheckInGroup = QStringLiteral(" GROUP BY qk.qkid, name, publisher, type, lagclass, dates");
} // namespace

std::optional<GridRows> SerialBrowseStore::checkInTotals(const SqlWhere &where)
{
    return grid(QStringLiteral("SELECT qk.qkid AS qkid, name AS 期刊名称, publisher AS 出版社, type AS 期刊类型, "
                               "lagclass AS 期刊语种, dates || '年' AS 订购期间, COUNT(qkfk.fkid) AS 验收期数, "
                               "SUM(fkcounts) AS 验收册数")
                    + kCheckInFrom + where.text + kCheckInGroup + QStringLiteral(" ORDER BY qk.qkid"),
                where.values, {});
}

std::optional<ReportData> SerialBrowseStore::printCheckInTotals(const SqlWhere &where)
{
    const QString runId = newPrintRunId();
    {
        Transaction t(m_conn);
        if (!run(QStringLiteral("INSERT INTO printqkYDrep (runid, name, years, type, price, counts) "
                                "SELECT ?, name, dates || '年', type, COUNT(qkfk.fkid), SUM(fkcounts)")
                     + kCheckInFrom + where.text + kCheckInGroup + QStringLiteral(" ORDER BY qk.qkid"),
                 QVariantList{runId} + where.values)
            || !run(QStringLiteral("INSERT INTO printqkYDrep (runid, name, price, counts) "
                                   "SELECT ?, '合  计', SUM(price), SUM(counts) FROM printqkYDrep WHERE runid = ?"),
                    {runId, runId})
            || !t.commit()) {
            if (m_error.isEmpty())
                m_error = m_conn.errorText();
            return std::nullopt;
        }
    }
    return readRun(QStringLiteral("printqkYDrep"),
                   {QStringLiteral("name"), QStringLiteral("years"), QStringLiteral("type"),
                    QStringLiteral("CAST(price AS INTEGER) AS price"), QStringLiteral("counts")},
                   runId, {});
}

// Issues.

namespace {
QString issueSelect(const Dialect &d)
{
    // The article count per issue, empty for an issue without articles.
    return QStringLiteral("SELECT qkfk.fkid AS fkid, name AS 期刊名称, fks AS 期刊期数, publisher AS 出版社, "
                          "type AS 期刊类型, qkfk.bookplace AS 馆藏地址, dates || '年' AS 订购期间, "
                          "fkcounts AS 验收册数, (SELECT NULLIF(COUNT(*), 0) FROM qkcontent W "
                          "WHERE W.fkid = qkfk.fkid) AS \"目  录\", %1 AS 验收日期, ysname AS 验收员 "
                          "FROM qkfk INNER JOIN qk ON qk.qkid = qkfk.qkid")
        .arg(d.dateSlashed(QStringLiteral("ysdate")));
}
const QString kIssuePrintFrom = QStringLiteral(" FROM qkfk INNER JOIN qk ON qk.qkid = qkfk.qkid");
} // namespace

QString SerialBrowseStore::issueOrder(const QString &orderBy)
{
    if (orderBy.isEmpty())
        return QStringLiteral(" Order By qk.qkid,qkfk.fkid");
    return QString(orderBy).replace(QStringLiteral("Order By "), QStringLiteral("Order By qk.qkid,qkfk.fkid,"));
}

std::optional<GridRows> SerialBrowseStore::issues(const SqlWhere &where, const QString &orderBy)
{
    return grid(issueSelect(m_conn.dialect()) + where.text + issueOrder(orderBy), where.values, {});
}

std::optional<GridRows> SerialBrowseStore::issuesOf(qint64 qkid)
{
    return grid(issueSelect(m_conn.dialect()) + QStringLiteral(" WHERE qkfk.qkid = ? ORDER BY qkfk.fkid"), {qkid}, {});
}

std::optional<DeletedRows> SerialBrowseStore::deleteIssues(const QList<qint64> &ids)
{
    return deleteRows({QStringLiteral("qkfk"),
                       QStringLiteral("fkid"),
                       {},
                       {},
                       {{QStringLiteral("qkcontent"), QStringLiteral("wzid"), QStringLiteral("fkid")}}},
                      ids);
}

std::optional<ReportData> SerialBrowseStore::printIssues(qint64 qkid, const SqlWhere &where, const QString &orderBy)
{
    const QString runId = newPrintRunId();
    const QString filter = qkid > 0 ? QStringLiteral(" WHERE qk.qkid = ? ORDER BY qkfk.fkid") : where.text + issueOrder(orderBy);
    const QVariantList values = qkid > 0 ? QVariantList{qkid} : where.values;
    {
        Transaction t(m_conn);
        if (!run(QStringLiteral("INSERT INTO printqkFKrep (runid, name, qishu, \"count\", bookplace, ysdate) "
                                "SELECT ?, name, dates || '年/' || fks, fkcounts, qkfk.bookplace, ysdate")
                     + kIssuePrintFrom + filter,
                 QVariantList{runId} + values)
            || !run(QStringLiteral("INSERT INTO printqkFKrep (runid, name, qishu, \"count\") "
                                   "SELECT ?, '合  计', '共' || CAST(COUNT(qishu) AS VARCHAR(12)) || '期', "
                                   "SUM(\"count\") FROM printqkFKrep WHERE runid = ?"),
                    {runId, runId})
            || !t.commit()) {
            if (m_error.isEmpty())
                m_error = m_conn.errorText();
            return std::nullopt;
        }
    }
    return readRun(QStringLiteral("printqkFKrep"),
                   {QStringLiteral("name"), QStringLiteral("qishu"), QStringLiteral("\"count\""),
                    QStringLiteral("bookplace"), m_conn.dialect().dateSlashed(QStringLiteral("ysdate")) + QStringLiteral(" AS ysdate")},
                   runId, {});
}

// Articles.

namespace {
const QString kArticleFrom = QStringLiteral(" FROM qkcontent INNER JOIN qkfk ON qkcontent.fkid = qkfk.fkid "
                                            "INNER JOIN qk ON qk.qkid = qkfk.qkid");
const QString kArticleSelect = QStringLiteral("SELECT wzid AS wzid, name AS 期刊名称, dates || '年' AS 订购期间, "
                                              "fks AS 期刊期数, wztype AS \"栏  目\", subject AS \"目  录\", "
                                              "author AS \"作  者\", qkcontent.memo AS \"说  明\"");
} // namespace

std::optional<GridRows> SerialBrowseStore::articles(const SqlWhere &where, const QString &orderBy)
{
    return grid(kArticleSelect + kArticleFrom + where.text + orderBy, where.values, {});
}

std::optional<GridRows> SerialBrowseStore::articlesOf(qint64 fkid)
{
    return grid(kArticleSelect + kArticleFrom + QStringLiteral(" WHERE qkcontent.fkid = ? ORDER BY wzid"), {fkid}, {});
}

std::optional<DeletedRows> SerialBrowseStore::deleteArticles(const QList<qint64> &ids)
{
    return deleteRows({QStringLiteral("qkcontent"), QStringLiteral("wzid"), {}, {}, {}}, ids);
}

std::optional<ReportData> SerialBrowseStore::printArticles(qint64 fkid, const SqlWhere &where, const QString &orderBy)
{
    const QString runId = newPrintRunId();
    const QString filter = fkid > 0 ? QStringLiteral(" WHERE qkcontent.fkid = ? ORDER BY wztype, wzid") : where.text + orderBy;
    const QVariantList values = fkid > 0 ? QVariantList{fkid} : where.values;
    if (!run(QStringLiteral("INSERT INTO printqkWZrep (runid, name, qishu, subject, author, memo) "
                            "SELECT ?, dates || '年/' || fks || '《' || name || '》目录', wztype, subject, author, "
                            "qkcontent.memo")
                 + kArticleFrom + filter,
             QVariantList{runId} + values))
        return std::nullopt;
    const auto read = readRun(QStringLiteral("printqkWZrep"),
                              {QStringLiteral("name"), QStringLiteral("qishu"), QStringLiteral("subject"),
                               QStringLiteral("author"), QStringLiteral("memo")},
                              runId, {});
    if (!read || fkid > 0)
        return read;
    // One group per heading, in the order of each heading's first row.
    QStringList headings;
    QHash<QString, QList<int>> rowsOf;
    for (int r = 0; r < read->rowCount(); ++r) {
        const QString h = read->value(r, 0).toString();
        if (!rowsOf.contains(h))
            headings << h;
        rowsOf[h] << r;
    }
    ReportData grouped(read->fields());
    for (const QString &h : std::as_const(headings))
        for (int r : std::as_const(rowsOf[h])) {
            QVariantList row;
            for (int c = 0; c < read->fields().size(); ++c)
                row << read->value(r, c);
            grouped.addRow(row);
        }
    return grouped;
}

// Bindings.

namespace {
const QString kBindingFrom = QStringLiteral(" FROM qkgq INNER JOIN qk ON qk.qkid = qkgq.qkid");
} // namespace

std::optional<GridRows> SerialBrowseStore::bindings(const SqlWhere &where, const QString &orderBy)
{
    return grid(QStringLiteral("SELECT gqid AS \"gqID\", name AS 期刊名称, type AS 期刊类型, dates || '年' AS 出版年份, "
                               "months AS 装订月份, CAST(gqcount AS VARCHAR(12)) || '本' AS 装订数量, "
                               "qkgq.memo AS \"备  注\", qkgq.bookplace AS 装订藏址, %1 AS 装订日期, "
                               "zdname AS \"装 订 员\"")
                        .arg(m_conn.dialect().dateSlashed(QStringLiteral("zddate")))
                    + kBindingFrom + where.text + orderBy,
                where.values, {});
}

std::optional<DeletedRows> SerialBrowseStore::deleteBindings(const QList<qint64> &ids)
{
    return deleteRows({QStringLiteral("qkgq"), QStringLiteral("gqid"), {}, {}, {}}, ids);
}

std::optional<ReportData> SerialBrowseStore::printBindings(const SqlWhere &where, const QString &orderBy)
{
    const QString runId = newPrintRunId();
    {
        Transaction t(m_conn);
        if (!run(QStringLiteral("INSERT INTO printgqZDrep (runid, name, months, \"count\", memo) "
                                "SELECT ?, name, dates || '年：' || months, CAST(gqcount AS VARCHAR(12)), qkgq.memo")
                     + kBindingFrom + where.text + orderBy,
                 QVariantList{runId} + where.values)
            || !run(QStringLiteral("INSERT INTO printgqZDrep (runid, name, \"count\") "
                                   "SELECT ?, '合  计', CAST(SUM(CAST(\"count\" AS INTEGER)) AS VARCHAR(12)) "
                                   "FROM printgqZDrep WHERE runid = ?"),
                    {runId, runId})
            || !run(QStringLiteral("UPDATE printgqZDrep SET \"count\" = \"count\" || '本' WHERE runid = ?"), {runId})
            || !t.commit()) {
            if (m_error.isEmpty())
                m_error = m_conn.errorText();
            return std::nullopt;
        }
    }
    return readRun(QStringLiteral("printgqZDrep"),
                   {QStringLiteral("name"), QStringLiteral("months"), QStringLiteral("\"count\""), QStringLiteral("memo")},
                   runId, {});
}

} // namespace korvel::periodicals
