#include "periodicals/ui/contentfrm.h"
#include "periodicals/ui/entrykeys.h"
#include "common/database.h"
#include "common/ui/glistfrm.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel::periodicals {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
const QString kAddCaption = QStringLiteral("期刊目录管理(添加)");
const QString kEditFailed = QStringLiteral("期刊目录修改错误，取消该操作。");
enum Box { Title, Subject, Author, Memo };
} // namespace

contentfrm::contentfrm(const QString &mode, QWidget *parent)
    : PeriodicalEntryWindow(mode, QStringLiteral("contentfrm"), 5760, 2625, parent)
{
    setWindowTitle(kAddCaption);

    const int limits[4] = {30, 80, 30, 80};
    for (int i = 0; i < 4; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(m_text[i], limits[i]);
    }
    m_issues = new QComboBox(this);
    m_issues->setObjectName(QStringLiteral("Combo1_0"));
    m_sections = new QComboBox(this);
    m_sections->setObjectName(QStringLiteral("Combo1_1"));
    m_sections->setEditable(true);
    m_sections->setInsertPolicy(QComboBox::NoInsert);
    makeTitleListButton(QStringLiteral("Command1"), QString(), QStringLiteral("查帐期刊名称(Alt+F1)"));

    auto *grid = new QGridLayout;
    const struct {
        const char *label;
        QWidget *w;
    } rows[] = {{"期刊名：", m_text[Title]},   {"期  数：", m_issues},       {"栏  目：", m_sections},
                {"目  录：", m_text[Subject]}, {"作  者：", m_text[Author]}, {"说  明：", m_text[Memo]}};
    for (int r = 0; r < 6; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[r].label), this), r, 0);
        grid->addWidget(rows[r].w, r, 1);
    }
    grid->addWidget(m_list, 0, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(makeButtons(QStringLiteral("Command2_"), QStringLiteral("&X  关闭")));
    QWidget *order[] = {m_text[Title], m_issues, m_sections, m_text[Subject], m_text[Author], m_text[Memo],
                        m_buttons[0], m_buttons[1], m_buttons[2], m_list};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_text[Title], &QLineEdit::textChanged, this, [this] { m_changed = true; });
    m_keys->addBox(m_text[Title], [this] { lookupTitle(); });
    for (int i : {int(Subject), int(Author), int(Memo)})
        m_keys->addBox(m_text[i], [this, i] { trimBox(m_text[i]); });
    m_keys->addCombo(m_issues);
    m_keys->addCombo(m_sections);
}

void contentfrm::fillIssues(const QList<IssueLabel> &issues)
{
    m_issues->clear();
    for (const IssueLabel &i : issues)
        m_issues->addItem(i.label, i.fkid);
    m_issues->setCurrentIndex(-1);
}

void contentfrm::lookupTitle()
{
    const QString title = trimBox(m_text[Title]);
    if (title.isEmpty() || !m_changed)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ContentStore store(conn);
    const std::optional<QList<IssueLabel>> issues = store.issuesOfTitle(title, currentYear());
    if (!issues) {
        unexpectedErrorCritical(store.errorText(), this);
        return;
    }
    fillIssues(*issues);
    if (!issues->isEmpty()) {
        m_changed = false;
        return;
    }
    stop(QStringLiteral("无效‘期刊名称’，取消该操作。"));
    m_text[Title]->clear();
    m_text[Subject]->clear();
    m_text[Title]->setFocus();
}

void contentfrm::showTitleList()
{
    if (m_mode == QStringLiteral("E"))
        return;
    auto *list = new gListfrm(this);
    list->tForm = this;
    list->pTxt = m_text[Title];
    if (!list->loadData(QStringLiteral("SELECT DISTINCT name FROM qk WHERE status = 1 AND dates = ?"), {currentYear()})) {
        unexpectedErrorCritical(list->errorText(), this);
        delete list;
        return;
    }
    list->show();
}

ArticleEntry contentfrm::entry() const
{
    ArticleEntry a;
    a.title = m_text[Title]->text();
    a.issue = {m_issues->currentData().toLongLong(), m_issues->currentText()};
    a.section = m_sections->currentText();
    a.subject = m_text[Subject]->text();
    a.author = m_text[Author]->text();
    a.memo = m_text[Memo]->text();
    return a;
}

bool contentfrm::checkInput()
{
    if (m_text[Title]->text().trimmed().isEmpty()) {
        stop(QStringLiteral("期刊验收‘期刊名’输入不能为空。"));
        m_text[Title]->setFocus();
        return false;
    }
    if (m_issues->currentIndex() < 0) {
        stop(QStringLiteral("期刊验收‘期  数’输入不能为空。"));
        m_issues->setFocus();
        return false;
    }
    if (m_text[Subject]->text().trimmed().isEmpty()) {
        stop(QStringLiteral("期刊验收‘目  录’输入不能为空。"));
        m_text[Subject]->setFocus();
        return false;
    }
    return true;
}

bool contentfrm::writeEntry()
{
    if (!checkInput())
        return false;
    if (m_mode != QStringLiteral("A") && m_mode != QStringLiteral("E"))
        return false;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    ContentStore store(conn);
    m_issuesAfterEdit.reset();
    if (m_mode == QStringLiteral("A")) {
        if (store.insertArticle(entry()) == 0) {
            if (store.insertRefused())
                msgBox(QStringLiteral("添加期刊目录失败，取消该操作。"), MsgButtons::YesNo, MsgIcon::Information,
                       kPrompt, this);
            else
                unexpectedErrorCritical(store.errorText(), this);
            return false;
        }
        return true;
    }
    if (!store.updateArticle(m_editId, entry())) {
        refuseOrFail(kEditFailed, store.errorText());
        return false;
    }
    if (const std::optional<ArticleEntry> article = store.loadArticle(m_editId))
        m_issuesAfterEdit = store.issuesOfSubscription(article->qkid);
    return true;
}

void contentfrm::addTypeItem()
{
    const QString section = m_sections->currentText();
    bool listed = false;
    for (int i = 0; i < m_sections->count(); ++i)
        listed = listed || m_sections->itemText(i) == section;
    if (!listed)
        m_sections->addItem(section);
    m_sections->setEditText(section);
}

void contentfrm::readyForMore()
{
    // After an edit: on to adding articles to the same subscription, the
    // issue shown chosen again.
    if (m_mode == QStringLiteral("E")) {
        if (m_issuesAfterEdit) {
            const qint64 shown = m_issues->currentData().toLongLong();
            fillIssues(*m_issuesAfterEdit);
            m_issues->setCurrentIndex(m_issues->findData(shown));
        }
        m_text[Title]->setEnabled(true);
        m_issues->setEnabled(true);
        m_mode = QStringLiteral("A");
        m_editId = 0;
        setWindowTitle(kAddCaption);
    }
    m_issuesAfterEdit.reset();
    for (int i : {int(Subject), int(Author), int(Memo)})
        m_text[i]->clear();
    m_changed = false;
    addTypeItem();
    m_text[Subject]->setFocus();
}

void contentfrm::loadEditdata()
{
    setWindowTitle(QStringLiteral("期刊目录管理(修改)"));
    const std::optional<ArticleEntry> a =
        readEdited<ContentStore>(kEditFailed, [this](ContentStore &s) { return s.loadArticle(m_editId); });
    if (!a) {
        m_text[Title]->setEnabled(false);
        m_issues->setEnabled(false);
        return;
    }
    m_text[Title]->setText(a->title);
    fillIssues({a->issue});
    m_issues->setCurrentIndex(0);
    m_sections->addItem(a->section);
    m_sections->setEditText(a->section);
    m_text[Subject]->setText(a->subject);
    m_text[Author]->setText(a->author);
    m_text[Memo]->setText(a->memo);
    m_changed = false;
    m_text[Title]->setEnabled(false);
    m_issues->setEnabled(false);
}

} // namespace korvel::periodicals
