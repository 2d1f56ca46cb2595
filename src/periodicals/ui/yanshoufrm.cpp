#include "periodicals/ui/yanshoufrm.h"
#include "periodicals/ui/entrykeys.h"
#include "periodicals/ui/locationbox.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/issn.h"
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
const QString kAddCaption = QStringLiteral("期刊验收管理(添加)");
const QString kEditCaption = QStringLiteral("期刊验收管理(修改)");
const QString kEditFailed = QStringLiteral("期刊分刊修改错误，取消该操作。");
enum Box { OrderNumber, Issn, Title, Date, Label, Copies, Memo };
} // namespace

YanShoufrm::YanShoufrm(const QString &mode, QWidget *parent)
    : PeriodicalEntryWindow(mode, QStringLiteral("YanShoufrm"), 6045, 2835, parent)
{
    const char *labels[7] = {"征订编号：", "ISSN号：", "期刊名称：", "到刊日期：", "  期  数：", "  册  数：", "备注说明："};
    const int limits[7] = {20, 9, 30, 0, 10, 0, 50};
    auto *grid = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        if (limits[i] > 0)
            setTypingLimit(m_text[i], limits[i]);
    }
    m_text[Label]->setAlignment(Qt::AlignCenter);
    m_text[Copies]->setAlignment(Qt::AlignCenter);
    m_place = new QComboBox(this);
    m_place->setObjectName(QStringLiteral("Combo1"));
    m_place->setEditable(true);
    m_place->setInsertPolicy(QComboBox::NoInsert);
    makeTitleListButton(QStringLiteral("cList"), QStringLiteral(">"), QStringLiteral("查找期刊名称(Alt+F1)"));
    int row = 0;
    for (int i = 0; i < 7; ++i) {
        if (i == Memo) {
            grid->addWidget(new QLabel(QStringLiteral("  藏  址："), this), row, 0);
            grid->addWidget(m_place, row++, 1);
        }
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), row, 0);
        grid->addWidget(m_text[i], row, 1);
        if (i == Title)
            grid->addWidget(m_list, row, 2);
        ++row;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(makeButtons(QStringLiteral("Command1_"), QStringLiteral("&X  取消")));
    QWidget *order[] = {m_text[0], m_text[1], m_text[2], m_text[3], m_text[4], m_text[5], m_place, m_text[6],
                        m_buttons[0], m_buttons[1], m_buttons[2], m_list};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (int i = 0; i < 3; ++i) {
        connect(m_text[i], &QLineEdit::textChanged, this, [this, i] { m_changed[i] = true; });
        m_keys->addBox(m_text[i], [this, i] { lookupSubscription(i); });
    }
    m_keys->addBox(m_text[Date], [this] { leaveDate(); });
    m_keys->addBox(m_text[Label], [this] { trimBox(m_text[Label]); });
    m_keys->addBox(m_text[Copies], [this] { leaveCopies(); });
    m_keys->addBox(m_text[Memo], [this] { trimBox(m_text[Memo]); });
    m_keys->addCombo(m_place, [this] { locationbox::check(m_place, this); });

    if (m_mode == QStringLiteral("A")) {
        m_text[Date]->setText(SubLib::GetServerDate().date().toString(QStringLiteral("yyyy-MM-dd")));
        setWindowTitle(kAddCaption);
        locationbox::load(m_place, this);
    }
    std::fill(std::begin(m_changed), std::end(m_changed), false);
}

void YanShoufrm::lookupSubscription(int index)
{
    QLineEdit *left = m_text[index];
    QString text = trimBox(left);
    if (text.isEmpty() || !m_changed[index])
        return;
    if (index == Issn) {
        text = normalizeISSN(text);
        left->setText(text);
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    CheckInStore store(conn);
    bool found = false;
    const LookupBy by = index == OrderNumber ? LookupBy::OrderNumber : index == Issn ? LookupBy::Issn : LookupBy::Title;
    const std::optional<SubscriptionFound> s = store.lookup(by, text, currentYear(), &found);
    if (!s) {
        unexpectedErrorCritical(store.errorText(), this);
        return;
    }
    if (!found) {
        const char *messages[3] = {"没有找到该订购编号，请重新输入！", "没有找到该期刊ISSN号，请重新输入ISSN号！",
                                   "无效‘期刊名称’，取消该操作。"};
        stop(QString::fromUtf8(messages[index]));
        m_qkid = 0;
        for (int i = 0; i < 3; ++i)
            m_text[i]->clear();
        left->setFocus();
        return;
    }
    const QString values[3] = {s->zdcode, s->issn, s->name};
    for (int i = 0; i < 3; ++i) {
        if (i != index && !values[i].isNull())
            m_text[i]->setText(values[i]);
    }
    if (!s->count.isNull())
        m_text[Copies]->setText(s->count.toString());
    m_qkid = s->qkid;
    std::fill(std::begin(m_changed), std::end(m_changed), false);
    m_text[Label]->setFocus();
}

void YanShoufrm::showTitleList()
{
    if (m_mode != QStringLiteral("A"))
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QVariantList values;
    const QString sql = CheckInStore::titlePickStatement(conn, m_text[Title]->text(), currentYear(), &values);
    auto *list = new gListfrm(this);
    list->tForm = this;
    list->pTxt = m_text[Title];
    if (!list->loadData(sql, values)) {
        unexpectedErrorCritical(list->errorText(), this);
        delete list;
        return;
    }
    list->show();
}

void YanShoufrm::leaveDate()
{
    const QString text = trimBox(m_text[Date]);
    if (text.isEmpty())
        return;
    const TypedDate kind = readTypedDate(text);
    if (kind != TypedDate::Valid) {
        msgBox(typedDateMessage(kind), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        m_text[Date]->setFocus();
    }
}

void YanShoufrm::leaveCopies()
{
    const QString text = trimBox(m_text[Copies]);
    if (text.isEmpty())
        return;
    const std::optional<QString> whole = wholeCopies(text);
    if (!whole) {
        stop(QStringLiteral("无效'数字'格式，取消该操作。"));
        m_text[Copies]->clear();
        m_text[Copies]->setFocus();
        return;
    }
    if (*whole != text)
        m_text[Copies]->setText(*whole);
}

IssueEntry YanShoufrm::entry() const
{
    IssueEntry e;
    e.zdcode = m_text[OrderNumber]->text();
    e.issn = m_text[Issn]->text();
    e.name = m_text[Title]->text();
    readTypedDate(m_text[Date]->text(), &e.date);
    e.label = m_text[Label]->text();
    e.copies = m_text[Copies]->text().toInt();
    e.location = m_place->currentText();
    e.memo = m_text[Memo]->text();
    return e;
}

bool YanShoufrm::checkInput()
{
    const struct {
        int box;
        const char *message;
    } required[] = {{Title, "期刊验收‘期刊名称’输入不能为空。"},
                    {Label, "期刊验收‘期刊期数’输入不能为空。"},
                    {Copies, "期刊验收‘期刊册数’输入不能为空。"}};
    for (const auto &r : required) {
        if (m_text[r.box]->text().trimmed().isEmpty()) {
            stop(QString::fromUtf8(r.message));
            m_text[r.box]->setFocus();
            return false;
        }
    }
    bool whole = false;
    m_text[Copies]->text().toInt(&whole);
    if (!whole) {
        stop(QStringLiteral("无效'数字'格式，取消该操作。"));
        m_text[Copies]->setFocus();
        return false;
    }
    return true;
}

bool YanShoufrm::writeEntry()
{
    const TypedDate kind = readTypedDate(m_text[Date]->text().trimmed());
    if (kind != TypedDate::Valid) {
        msgBox(typedDateMessage(kind), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        m_text[Date]->setFocus();
        return false;
    }
    if (!checkInput())
        return false;
    if (m_mode == QStringLiteral("A"))
        return checkInIssue();
    return updateIssue();
}

bool YanShoufrm::checkInIssue()
{
    const QString failed = QStringLiteral("期刊验收操作错误，取消该操作。");
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    CheckInStore store(conn);
    const IssueEntry e = entry();
    // The subscription the lookup found; a title not looked up since it
    // changed is looked up now.
    if (m_qkid == 0 || m_changed[Title]) {
        bool found = false;
        const std::optional<SubscriptionFound> s = store.lookup(LookupBy::Title, e.name, currentYear(), &found);
        if (!s) {
            unexpectedErrorCritical(store.errorText(), this);
            return false;
        }
        m_qkid = found ? s->qkid : 0;
    }
    const std::optional<int> status = m_qkid == 0 ? std::optional<int>() : store.status(m_qkid);
    if (!status && !store.errorText().isEmpty()) {
        unexpectedErrorCritical(store.errorText(), this);
        return false;
    }
    if (status.value_or(0) != 1) {
        stop(failed);
        return false;
    }
    bool written = false;
    std::optional<qint64> existing = store.findIssue(m_qkid, e.label);
    if (existing && *existing == 0) {
        written = store.addIssue(m_qkid, e, gOperatorName) != 0;
        // Another desk checked the label in meanwhile: it exists now.
        if (!written && store.labelTaken())
            existing = store.findIssue(m_qkid, e.label);
    }
    if (!existing) {
        unexpectedErrorCritical(store.errorText(), this);
        return false;
    }
    if (!written && *existing != 0) {
        if (msgBox(QStringLiteral("该期刊期数") + e.label + QStringLiteral("已经存在，是否继续？\r\n")
                       + QStringLiteral("如果继续将修改该期'期刊册数'为两次册数之和。"),
                   MsgButtons::YesNo, MsgIcon::Information, kPrompt, this)
            != MsgResult::Yes)
            return false;
        written = store.mergeIssue(*existing, e.copies);
    }
    if (!written) {
        refuseOrFail(QStringLiteral("期刊验收添加错误，取消该操作。"), store.errorText());
        return false;
    }
    return true;
}

bool YanShoufrm::updateIssue()
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    CheckInStore store(conn);
    bool taken = false;
    if (!store.updateIssue(m_editId, entry(), &taken)) {
        refuseOrFail(kEditFailed, store.errorText());
        return false;
    }
    return true;
}

void YanShoufrm::readyForMore()
{
    for (QLineEdit *t : m_text)
        t->clear();
    m_text[Date]->setText(SubLib::GetServerDate().date().toString(QStringLiteral("yyyy-MM-dd")));
    std::fill(std::begin(m_changed), std::end(m_changed), false);
    for (int i = 0; i < 3; ++i)
        m_text[i]->setEnabled(true);
    setWindowTitle(kAddCaption);
    m_mode = QStringLiteral("A");
    m_editId = 0;
    m_qkid = 0;
    locationbox::load(m_place, this);
    m_text[OrderNumber]->setFocus();
}

void YanShoufrm::loadEditdata()
{
    setWindowTitle(kEditCaption);
    for (int i = 0; i < 3; ++i)
        m_text[i]->setEnabled(false);
    const std::optional<IssueEntry> e =
        readEdited<CheckInStore>(kEditFailed, [this](CheckInStore &s) { return s.loadIssue(m_editId); });
    if (!e)
        return;
    const QString values[7] = {e->zdcode, e->issn, e->name,
                               e->date.isValid() ? e->date.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                               e->label, QString::number(e->copies), e->memo};
    for (int i = 0; i < 7; ++i)
        m_text[i]->setText(values[i]);
    m_place->setEditText(e->location);
    std::fill(std::begin(m_changed), std::end(m_changed), false);
}

} // namespace korvel::periodicals
