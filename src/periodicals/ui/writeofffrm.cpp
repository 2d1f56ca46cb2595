#include "periodicals/ui/writeofffrm.h"
#include "periodicals/ui/entrykeys.h"
#include "periodicals/ui/locationbox.h"
#include "common/database.h"
#include "common/globals.h"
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
const QString kAddCaption = QStringLiteral("期刊装订管理(添加)");
const QString kFailed = QStringLiteral("期刊装订操作错误，取消该操作。");
const QString kEditFailed = QStringLiteral("期刊装订修改错误，取消该操作。");
enum TextBox { Title, Memo };
} // namespace

writeofffrm::writeofffrm(const QString &mode, QWidget *parent)
    : PeriodicalEntryWindow(mode, QStringLiteral("writeofffrm"), 5295, 2535, parent)
{
    const QString masks[4] = {bindingbox::kYearMask, bindingbox::kMonthsMask, bindingbox::kCountMask,
                              bindingbox::kDateMask};
    for (int i = 0; i < 4; ++i) {
        m_masked[i] = new QLineEdit(this);
        m_masked[i]->setObjectName(QStringLiteral("lDate_%1").arg(i));
        m_masked[i]->setInputMask(masks[i]);
    }
    for (int i = 0; i < 2; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    }
    setTypingLimit(m_text[Memo], 20);
    m_place = new QComboBox(this);
    m_place->setObjectName(QStringLiteral("Combo1"));
    m_place->setEditable(true);
    m_place->setInsertPolicy(QComboBox::NoInsert);
    makeTitleListButton(QStringLiteral("Command1"), QStringLiteral(">"), QStringLiteral("查询期刊名称(Alt+F1)"));

    auto *grid = new QGridLayout;
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    grid->addWidget(label("年份："), 0, 0);
    grid->addWidget(m_masked[Year], 0, 1);
    grid->addWidget(label("名称："), 1, 0);
    grid->addWidget(m_text[Title], 1, 1, 1, 2);
    grid->addWidget(m_list, 1, 3);
    grid->addWidget(label("月份："), 2, 0);
    grid->addWidget(m_masked[Months], 2, 1);
    grid->addWidget(label("数量："), 2, 2);
    grid->addWidget(m_masked[Count], 2, 3);
    grid->addWidget(label("日期："), 3, 0);
    grid->addWidget(m_masked[Date], 3, 1);
    grid->addWidget(label("藏址："), 3, 2);
    grid->addWidget(m_place, 3, 3);
    grid->addWidget(label("备注："), 4, 0);
    grid->addWidget(m_text[Memo], 4, 1, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(makeButtons(QStringLiteral("Command2_"), QStringLiteral("&X  取消")));
    QWidget *order[] = {m_masked[Year], m_text[Title], m_masked[Months], m_masked[Count], m_masked[Date], m_place,
                        m_text[Memo],   m_buttons[0],  m_buttons[1],     m_buttons[2],    m_list};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_masked[Year], &QLineEdit::textChanged, this, [this] { m_yearChanged = true; });
    connect(m_text[Title], &QLineEdit::textChanged, this, [this] { m_titleChanged = true; });
    m_keys->addBox(m_masked[Year], [this] { leaveYear(); });
    m_keys->addBox(m_text[Title], [this] { leaveTitle(); });
    m_keys->addBox(m_masked[Months], [this] { leaveMonths(); });
    m_keys->addBox(m_masked[Count], [this] { leaveCount(); });
    m_keys->addBox(m_masked[Date], [this] { leaveDate(); });
    m_keys->addCombo(m_place, [this] { locationbox::check(m_place, this); });
    m_keys->addBox(m_text[Memo], [this] { trimBox(m_text[Memo]); });

    if (m_mode == QStringLiteral("A")) {
        setWindowTitle(kAddCaption);
        const QDate today = SubLib::GetServerDate().date();
        m_masked[Year]->setText(bindingbox::yearText(today.year()));
        m_masked[Date]->setText(bindingbox::dateText(today));
        locationbox::load(m_place, this);
    }
    m_yearChanged = m_titleChanged = false;
}

void writeofffrm::refuse(QWidget *box, const QString &message)
{
    stop(message);
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->clear();
    box->setFocus();
}

void writeofffrm::leaveYear()
{
    QLineEdit *box = m_masked[Year];
    if (bindingbox::isEmpty(box->displayText()))
        return;
    const std::optional<int> year = bindingbox::year(box->displayText());
    if (!year) {
        refuse(box, QStringLiteral("无效年份格式，取消该操作。"));
        return;
    }
    const QString text = bindingbox::yearText(*year);
    if (box->displayText() != text)
        box->setText(text);
    if (m_text[Title]->text().isEmpty() || (!m_yearChanged && !m_titleChanged))
        return;
    lookup(Year);
}

void writeofffrm::leaveTitle()
{
    const QString title = trimBox(m_text[Title]);
    if (title.isEmpty() || bindingbox::isEmpty(m_masked[Year]->displayText()) || (!m_yearChanged && !m_titleChanged))
        return;
    lookup(-1);
}

void writeofffrm::lookup(int leftBox)
{
    const std::optional<int> year = bindingbox::year(m_masked[Year]->displayText());
    if (!year)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    BindingStore store(conn);
    bool found = false;
    const std::optional<BindingProposal> p = store.propose(m_text[Title]->text(), QString::number(*year), &found);
    if (!p) {
        unexpectedErrorCritical(store.errorText(), this);
        return;
    }
    if (!found) {
        refuse(leftBox == Year ? m_masked[Year] : m_text[Title],
               QStringLiteral("无效'期刊名称'、'装订年份'，取消该操作。"));
        return;
    }
    if (p->first.isValid() && p->last.isValid())
        m_masked[Months]->setText(bindingbox::monthsText(p->first.month(), p->last.month()));
    if (const std::optional<QString> count = bindingbox::countText(p->copies))
        m_masked[Count]->setText(*count);
    m_yearChanged = m_titleChanged = false;
    m_masked[Date]->setFocus();
}

void writeofffrm::leaveMonths()
{
    QLineEdit *box = m_masked[Months];
    if (!bindingbox::isEmpty(box->displayText()) && !bindingbox::months(box->displayText()))
        refuse(box, QStringLiteral("无效月份格式，取消该操作。"));
}

void writeofffrm::leaveCount()
{
    QLineEdit *box = m_masked[Count];
    if (bindingbox::isEmpty(box->displayText()))
        return;
    const QString moved = QStringLiteral("    ") + box->displayText().mid(4, 3).trimmed().leftJustified(3, QLatin1Char(' '))
        + QStringLiteral(" 本");
    if (moved != box->displayText())
        box->setText(moved);
}

void writeofffrm::leaveDate()
{
    QLineEdit *box = m_masked[Date];
    if (bindingbox::isEmpty(box->displayText()))
        return;
    const QDate date = bindingbox::date(box->displayText());
    if (!date.isValid()) {
        refuse(box, QStringLiteral("无效日期格式，取消该操作。"));
        return;
    }
    box->setText(bindingbox::dateText(date));
}

void writeofffrm::showTitleList()
{
    if (m_mode != QStringLiteral("A"))
        return;
    const std::optional<int> year = bindingbox::year(m_masked[Year]->displayText());
    if (!year)
        return;
    auto *list = new gListfrm(this);
    list->tForm = this;
    list->pTxt = m_text[Title];
    if (!list->loadData(BindingStore::titlePickStatement(), {QString::number(*year)})) {
        unexpectedErrorCritical(list->errorText(), this);
        delete list;
        return;
    }
    list->show();
}

bool writeofffrm::checkInput(BindingEntry *entry)
{
    const struct {
        QWidget *box;
        bool empty;
        const char *message;
    } required[] = {
        {m_masked[Year], bindingbox::isEmpty(m_masked[Year]->displayText()), "期刊装订‘装订年份’输入不能为空。"},
        {m_text[Title], m_text[Title]->text().trimmed().isEmpty(), "期刊装订‘期刊名称’输入不能为空。"},
        {m_masked[Months], bindingbox::isEmpty(m_masked[Months]->displayText()), "期刊装订‘装订月份’输入不能为空。"},
        {m_masked[Count], bindingbox::isEmpty(m_masked[Count]->displayText()), "期刊装订‘装订数量’输入不能为空。"},
        {m_masked[Date], bindingbox::isEmpty(m_masked[Date]->displayText()), "期刊装订‘装订日期’输入不能为空。"},
        {m_place, m_place->currentText().trimmed().isEmpty(), "期刊装订‘装订藏址’输入不能为空。"},
    };
    for (const auto &r : required) {
        if (r.empty) {
            stop(QString::fromUtf8(r.message));
            r.box->setFocus();
            return false;
        }
    }
    // The boxes as they stand now: a box not left since it was typed in is
    // checked here.
    const std::optional<int> year = bindingbox::year(m_masked[Year]->displayText());
    if (!year) {
        refuse(m_masked[Year], QStringLiteral("无效年份格式，取消该操作。"));
        return false;
    }
    const auto months = bindingbox::months(m_masked[Months]->displayText());
    if (!months) {
        refuse(m_masked[Months], QStringLiteral("无效月份格式，取消该操作。"));
        return false;
    }
    const QDate date = bindingbox::date(m_masked[Date]->displayText());
    if (!date.isValid()) {
        refuse(m_masked[Date], QStringLiteral("无效日期格式，取消该操作。"));
        return false;
    }
    entry->year = QString::number(*year);
    entry->title = m_text[Title]->text().trimmed();
    entry->firstMonth = months->first;
    entry->lastMonth = months->second;
    entry->count = bindingbox::count(m_masked[Count]->displayText()).value_or(0);
    entry->date = date;
    entry->location = m_place->currentText();
    entry->memo = m_text[Memo]->text().trimmed();
    return true;
}

bool writeofffrm::writeEntry()
{
    BindingEntry entry;
    if (!checkInput(&entry))
        return false;
    if (m_mode != QStringLiteral("A") && m_mode != QStringLiteral("E"))
        return false;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    BindingStore store(conn);
    if (m_mode == QStringLiteral("A")) {
        if (store.insertBinding(entry, gOperatorName) == 0) {
            if (store.noSubscription() || store.insertRefused())
                stop(kFailed);
            else
                unexpectedErrorCritical(store.errorText(), this);
            return false;
        }
    } else if (!store.updateBinding(m_editId, entry)) {
        refuseOrFail(kEditFailed, store.errorText());
        return false;
    }
    return true;
}

void writeofffrm::readyForMore()
{
    m_text[Title]->clear();
    m_text[Memo]->clear();
    m_text[Title]->setEnabled(true);
    m_masked[Year]->setEnabled(true);
    m_mode = QStringLiteral("A");
    setWindowTitle(kAddCaption);
    m_editId = 0;
    const QDate today = SubLib::GetServerDate().date();
    m_masked[Year]->setText(bindingbox::yearText(today.year()));
    m_masked[Months]->clear();
    m_masked[Count]->clear();
    m_masked[Date]->setText(bindingbox::dateText(today));
    m_yearChanged = m_titleChanged = false;
    m_masked[Year]->setFocus();
}

void writeofffrm::loadEditdata()
{
    setWindowTitle(QStringLiteral("期刊装订管理(修改)"));
    m_mode = QStringLiteral("E");
    m_masked[Year]->setEnabled(false);
    m_text[Title]->setEnabled(false);
    const std::optional<BindingEntry> b =
        readEdited<BindingStore>(kEditFailed, [this](BindingStore &s) { return s.loadBinding(m_editId); });
    if (!b)
        return;
    m_masked[Year]->setText(QStringLiteral("    ") + b->year + QStringLiteral("年"));
    m_text[Title]->setText(b->title);
    if (b->firstMonth > 0)
        m_masked[Months]->setText(bindingbox::monthsText(b->firstMonth, b->lastMonth));
    if (const std::optional<QString> count = bindingbox::countText(b->count))
        m_masked[Count]->setText(*count);
    if (b->date.isValid())
        m_masked[Date]->setText(bindingbox::dateText(b->date));
    m_place->setEditText(b->location);
    m_text[Memo]->setText(b->memo);
    m_yearChanged = m_titleChanged = false;
}

} // namespace korvel::periodicals
