#pragma once
#include "periodicals/contents.h"
#include "periodicals/ui/serialforms.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvel::periodicals {

class EntryKeys;

// The contents window "期刊目录管理(添加)/(修改)": the articles of a
// recorded issue, typed one after another (title, issue and section stay
// between them), or one article that a browser hands over for editing.
class contentfrm : public QWidget, public PeriodicalEditWindow {
    Q_OBJECT
public:
    explicit contentfrm(const QString &mode = QStringLiteral("A"), QWidget *parent = nullptr);

    QString doLeiBie() const override { return m_mode; }
    void setDoLeiBie(const QString &mode) override { m_mode = mode; }
    qint64 editId() const override { return m_wzid; }
    void setEditId(qint64 id) override { m_wzid = id; }
    void loadEditdata() override;

    QLineEdit *box(int index) const { return m_text[index]; }
    QComboBox *issues() const { return m_issues; }
    QComboBox *sections() const { return m_sections; }

    // Leaving the title box: the issues of the title in this year.
    void lookupTitle();
    void showTitleList();
    // "&A 保存增加" (addMore) and "&S  保存"; false when nothing was saved.
    bool save(bool addMore);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool checkInput();
    bool insertArticle(bool addMore);
    bool updateArticle(bool addMore);
    void addTypeItem();
    void fillIssues(const QList<IssueLabel> &issues);
    ArticleEntry entry() const;
    QString currentYear() const;

    QString m_mode;
    qint64 m_wzid = 0;
    bool m_changed = false;
    QLineEdit *m_text[4] = {};
    QComboBox *m_issues = nullptr;
    QComboBox *m_sections = nullptr;
    QPushButton *m_buttons[3] = {};
    QToolButton *m_list = nullptr;
    EntryKeys *m_keys = nullptr;
};

} // namespace korvel::periodicals
