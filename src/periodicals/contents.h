#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::periodicals {

// An issue as the contents window lists it: its label and its own id, so
// that an article goes to the issue chosen even where two subscriptions of
// the year share a title and a label.
struct IssueLabel {
    qint64 fkid = 0;
    QString label;
};

// One article (qkcontent) with the title and issue it belongs to.
struct ArticleEntry {
    QString title;   // qk.name
    IssueLabel issue;
    qint64 qkid = 0;
    QString section; // wztype
    QString subject;
    QString author;
    QString memo;
};

// The rules of the contents window. Every call is one action on the
// caller's connection; a failed statement returns nothing (or 0 / false)
// with errorText() set.
class ContentStore {
public:
    explicit ContentStore(Connection &conn) : m_conn(conn) {}

    // The recorded issues of the subscriptions in force of a year with a
    // title, in the order of check-in.
    std::optional<QList<IssueLabel>> issuesOfTitle(const QString &title, const QString &year);
    // The issues of one subscription, in the order of check-in.
    std::optional<QList<IssueLabel>> issuesOfSubscription(qint64 qkid);

    // Adds an article to an issue (an empty section, author or note as NULL):
    // the id is drawn first ('wzid'). 0 on failure; insertRefused() tells
    // that the issue is gone or the insert itself failed (errorText() may
    // then name the reason), otherwise a reading failed.
    qint64 insertArticle(const ArticleEntry &article);
    bool insertRefused() const { return m_insertRefused; }
    // Writes section, subject, author and note of an article; false with
    // errorText() empty when no row changed.
    bool updateArticle(qint64 wzid, const ArticleEntry &article);
    // The article to edit; nothing with errorText() empty when it is gone.
    std::optional<ArticleEntry> loadArticle(qint64 wzid);

    QString errorText() const { return m_error; }

private:
    std::optional<QList<IssueLabel>> issues(const QString &sql, const QVariantList &values);
    Connection &m_conn;
    QString m_error;
    bool m_insertRefused = false;
};

} // namespace korvel::periodicals
