#pragma once
#include "periodicals/contents.h"
#include "periodicals/ui/entrywindow.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace korvel::periodicals {

// The contents window "期刊目录管理(添加)/(修改)": the articles of a
// recorded issue, typed one after another (title, issue and section stay
// between them), or one article that a browser hands over for editing.
class contentfrm : public PeriodicalEntryWindow {
    Q_OBJECT
public:
    explicit contentfrm(const QString &mode = QStringLiteral("A"), QWidget *parent = nullptr);

    void loadEditdata() override;

    QLineEdit *box(int index) const { return m_text[index]; }
    QComboBox *issues() const { return m_issues; }
    QComboBox *sections() const { return m_sections; }

    // Leaving the title box: the issues of the title in this year.
    void lookupTitle();
    void showTitleList() override;

protected:
    bool writeEntry() override;
    void readyForMore() override;

private:
    bool checkInput();
    void addTypeItem();
    void fillIssues(const QList<IssueLabel> &issues);
    ArticleEntry entry() const;

    bool m_changed = false;
    // After an edit saved: the issues of its subscription, the one shown
    // chosen again, for the articles that follow.
    std::optional<QList<IssueLabel>> m_issuesAfterEdit;
    QLineEdit *m_text[4] = {};
    QComboBox *m_issues = nullptr;
    QComboBox *m_sections = nullptr;
};

} // namespace korvel::periodicals
