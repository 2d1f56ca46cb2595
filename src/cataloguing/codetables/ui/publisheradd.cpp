#include "cataloguing/codetables/ui/publisheradd.h"
#include "cataloguing/codetables/ui/entryfields.h"
#include "cataloguing/codetables/ui/publisherfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
const QString kAddCaption = QStringLiteral("添加出版社资料");
} // namespace

publisherAdd::publisherAdd(publisherfrm *list, int doType, int doIDs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , doType(doType), doIDs(doIDs), m_list(list)
{
    setObjectName(QStringLiteral("publisherAdd"));
    static const char *const labels[3] = {"编  号：", "出版地：", "出版社："};
    auto *entry = new EntryFields(this);
    auto *form = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(m_fields[i], Publishers::length(i));
        entry->add(m_fields[i]);
        auto *label = new QLabel(QString::fromUtf8(labels[i]), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        form->addRow(label, m_fields[i]);
    }
    static const char *const captions[3] = {"&A 保存增加", "&S  保存", "&X  关闭"};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    resize(400, 0);
    if (parent) {
        const QRect owner = parent->window()->geometry();
        move(owner.center() - rect().center());
    }

    if (doType == 1)
        setWindowTitle(kAddCaption);
    else
        loadRow();
}

void publisherAdd::loadRow()
{
    setWindowTitle(QStringLiteral("修改出版社资料"));
    Connection conn;
    QString error;
    std::optional<PublisherFields> row;
    if (!conn.open(gConnectionString)) {
        error = conn.errorText();
    } else {
        Publishers publishers(conn);
        row = publishers.read(doIDs);
        error = publishers.errorText();
    }
    if (!error.isEmpty()) {
        msgBox(error, MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("加载出错"), this);
        return;
    }
    for (int i = 0; i < 3; ++i)
        m_fields[i]->setText(row ? (*row)[i] : QString());
    m_loaded = fields();
}

PublisherFields publisherAdd::fields() const
{
    return {m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text()};
}

bool publisherAdd::checkEntry(Publishers &publishers)
{
    int empty = 0;
    switch (publishers.check(fields(), doType == 1 ? nullptr : &m_loaded, &empty)) {
    case Publishers::Check::Ok:
        return true;
    case Publishers::Check::EmptyField:
        refuseEmpty(empty);
        return false;
    case Publishers::Check::Duplicate:
        msgBox(QStringLiteral("此出版社资料已经村在，取消该操作。"), MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
        m_fields[0]->setFocus();
        return false;
    case Publishers::Check::Failed:
        break;
    }
    msgBox(publishers.errorText(), MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("错误提示"), this);
    return false;
}

void publisherAdd::refuseEmpty(int field)
{
    msgBox(Publishers::emptyMessage(field), MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
    m_fields[field]->setFocus();
}

void publisherAdd::toAddMode()
{
    for (QLineEdit *box : m_fields)
        box->clear();
    m_fields[0]->setFocus();
}

void publisherAdd::Command1_Click(int index)
{
    if (index == 2) {
        reject();
        return;
    }
    // A box is trimmed when it is left; a click on a button may come first.
    for (QLineEdit *box : m_fields)
        box->setText(box->text().trimmed());
    // An empty field needs no connection.
    const int empty = Publishers::firstEmptyField(fields());
    if (empty >= 0) {
        refuseEmpty(empty);
        return;
    }
    const PublisherFields now = fields();
    // An edit without changes passes without a statement.
    if (doType == 1 || !Publishers::changedFields(m_loaded, now).isEmpty()) {
        if (!save(now))
            return;
    }
    if (index == 1) {
        accept();
        return;
    }
    if (doType != 1) {
        doType = 1;
        doIDs = 0;
        m_loaded = PublisherFields();
        setWindowTitle(kAddCaption);
    }
    toAddMode();
}

bool publisherAdd::save(const PublisherFields &now)
{
    Connection conn;
    if (!conn.open(gConnectionString)) {
        msgBox(conn.errorText(), MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("错误提示"), this);
        return false;
    }
    Publishers publishers(conn);
    if (!checkEntry(publishers))
        return false;
    if (doType == 1) {
        const int id = publishers.add(now);
        if (id == 0) {
            msgBox(publishers.errorText(), MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("错误提示"), this);
            return false;
        }
        conn.close();
        if (m_list)
            m_list->appendPublisher({id, now});
        return true;
    }
    if (!publishers.update(doIDs, m_loaded, now)) {
        msgBox(publishers.errorText(), MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("错误提示"), this);
        return false;
    }
    conn.close();
    if (m_list)
        m_list->setPublisherFields(doIDs, now);
    return true;
}

void publisherAdd::done(int result)
{
    doType = 0;
    doIDs = 0;
    QDialog::done(result);
}

} // namespace korvel
