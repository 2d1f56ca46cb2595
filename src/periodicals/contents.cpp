#include "contents.h"

#include "counters.h"
#include "common/database.h"

#include <QSqlQuery>

namespace korvel::periodicals {

namespace {
QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
} // namespace

std::optional<QList<IssueLabel>> ContentStore::issues(const QString &sql, const QVariantList &values)
{
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<IssueLabel> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

std::optional<QList<IssueLabel>> ContentStore::issuesOfTitle(const QString &title, const QString &year)
{
    return issues(QStringLiteral("SELECT fkid, fks FROM qk INNER JOIN qkfk ON qk.qkid = qkfk.qkid "
                                 "WHERE status = 1 AND dates = ? AND name = ? ORDER BY fkid"),
                  {year, title});
}

std::optional<QList<IssueLabel>> ContentStore::issuesOfSubscription(qint64 qkid)
{
    return issues(QStringLiteral("SELECT fkid, fks FROM qkfk WHERE qkid = ? ORDER BY fkid"), {qkid});
}

qint64 ContentStore::insertArticle(const ArticleEntry &article)
{
    m_error.clear();
    m_insertRefused = false;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT COUNT(*) FROM qkfk WHERE fkid = ?"), {article.issue.fkid}, &q)) {
        m_error = m_conn.errorText();
        return 0;
    }
    if (!q.next() || q.value(0).toInt() == 0) {
        m_insertRefused = true;
        return 0;
    }
    const qint64 id = nextPeriodicalId(m_conn, Counter::Article, &m_error);
    if (id == 0)
        return 0;
    if (!m_conn.exec(QStringLiteral("INSERT INTO qkcontent (fkid, wztype, subject, author, memo, wzid) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {article.issue.fkid, nullIfEmpty(article.section), nullIfEmpty(article.subject),
                      nullIfEmpty(article.author), nullIfEmpty(article.memo), id},
                     &q)) {
        m_error = m_conn.errorText();
        m_insertRefused = true;
        return 0;
    }
    return id;
}

bool ContentStore::updateArticle(qint64 wzid, const ArticleEntry &article)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE qkcontent SET wztype = ?, subject = ?, author = ?, memo = ? "
                                    "WHERE wzid = ?"),
                     {nullIfEmpty(article.section), nullIfEmpty(article.subject), nullIfEmpty(article.author),
                      nullIfEmpty(article.memo), wzid},
                     &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    return q.numRowsAffected() == 1;
}

std::optional<ArticleEntry> ContentStore::loadArticle(qint64 wzid)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT name, fks, qkfk.fkid, wztype, subject, author, qkcontent.memo, qk.qkid "
                                    "FROM (qkcontent INNER JOIN qkfk ON qkcontent.fkid = qkfk.fkid) "
                                    "INNER JOIN qk ON qk.qkid = qkfk.qkid WHERE wzid = ?"),
                     {wzid}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    ArticleEntry a;
    a.title = q.value(0).toString();
    a.issue = {q.value(2).toLongLong(), q.value(1).toString()};
    a.section = q.value(3).toString();
    a.subject = q.value(4).toString();
    a.author = q.value(5).toString();
    a.memo = q.value(6).toString();
    a.qkid = q.value(7).toLongLong();
    return a;
}

} // namespace korvel::periodicals
