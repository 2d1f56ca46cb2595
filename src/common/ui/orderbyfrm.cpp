#include "common/ui/orderbyfrm.h"
#include "common/sortorder.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Enter on a list acts as a double-click on its selected item.
class EnterActs : public QObject {
public:
    EnterActs(QListWidget *list, std::function<void()> act) : QObject(list), m_act(std::move(act))
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_act();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_act;
};

} // namespace

OrderbyFrm::OrderbyFrm(std::function<OrderbyHost *()> host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_host(std::move(host))
{
    setObjectName(QStringLiteral("OrderbyFrm"));
    setWindowTitle(QStringLiteral("排序方式"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list2 = new QListWidget(this);
    m_list2->setObjectName(QStringLiteral("List2"));
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *add = button("CmdAdd", QStringLiteral(">> 增加"));
    QPushButton *move = button("CmdMove", QStringLiteral("<< 移除"));
    QPushButton *moveAll = button("CmdMoveAll", QStringLiteral("|< 清空"));
    QPushButton *addAllButton = button("CmdAddAll", QStringLiteral(">| 全部"));
    QPushButton *ok = button("cmdOK", QStringLiteral("&O 确定"));
    QPushButton *cancel = button("cmdCancel", QStringLiteral("&C 取消"));
    ok->setDefault(true);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {add, move, moveAll, addAllButton})
        middle->addWidget(b);
    middle->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_list1, 0, 0);
    grid->addLayout(middle, 0, 1);
    grid->addWidget(m_list2, 0, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    grid->addLayout(bottom, 1, 0, 1, 3);

    connect(add, &QPushButton::clicked, this, &OrderbyFrm::addSelected);
    connect(move, &QPushButton::clicked, this, &OrderbyFrm::removeSelected);
    connect(moveAll, &QPushButton::clicked, this, &OrderbyFrm::clearChosen);
    connect(addAllButton, &QPushButton::clicked, this, &OrderbyFrm::addAll);
    connect(ok, &QPushButton::clicked, this, &OrderbyFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list1, &QListWidget::itemDoubleClicked, this, &OrderbyFrm::addSelected);
    connect(m_list2, &QListWidget::itemDoubleClicked, this, &OrderbyFrm::removeSelected);
    new EnterActs(m_list1, [this] { addSelected(); });
    new EnterActs(m_list2, [this] { removeSelected(); });

    LoadFields();
    if (OrderbyHost *h = m_host ? m_host() : nullptr)
        m_order = h->strOrderby();
    for (int i : SortOrder::parse(m_order))
        appendChosen(i);
}

void OrderbyFrm::LoadFields()
{
    m_list1->clear();
    for (const SortOrder::Field &f : SortOrder::fields())
        m_list1->addItem(f.caption);
}

void OrderbyFrm::appendChosen(int field)
{
    auto *item = new QListWidgetItem(SortOrder::fields()[field].caption, m_list2);
    item->setData(Qt::UserRole, field);
}

void OrderbyFrm::addSelected()
{
    QListWidgetItem *item = m_list1->currentItem();
    if (!item || !item->isSelected())
        return;
    if (!m_list2->findItems(item->text(), Qt::MatchExactly).isEmpty()) {
        m_list1->setFocus();
        return;
    }
    appendChosen(m_list1->row(item));
}

void OrderbyFrm::removeSelected()
{
    QListWidgetItem *item = m_list2->currentItem();
    if (item && item->isSelected())
        delete m_list2->takeItem(m_list2->row(item));
    m_list2->setFocus();
}

void OrderbyFrm::clearChosen()
{
    m_list2->clear();
    m_list1->setFocus();
}

void OrderbyFrm::addAll()
{
    m_list2->clear();
    for (int i = 0; i < SortOrder::fields().size(); ++i)
        appendChosen(i);
    m_list2->setFocus();
}

void OrderbyFrm::confirm()
{
    if (m_list2->count() == 0) {
        msgBox(QStringLiteral("请输入排序条件，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("操作提示"), this);
        return;
    }
    QList<int> chosen;
    for (int i = 0; i < m_list2->count(); ++i)
        chosen << m_list2->item(i)->data(Qt::UserRole).toInt();
    m_order = SortOrder::build(chosen);
    if (OrderbyHost *h = m_host ? m_host() : nullptr) {
        h->setStrOrderby(m_order);
        const WaitCursor busy;
        h->LoadData(h->strWhere(), m_order);
    }
    accept();
}

} // namespace korvel
