#include "cataloguing/copycat/ui/dataserver.h"

#include "cataloguing/copycat/copycatsettings.h"
#include "cataloguing/copycat/remotesearch.h"
#include "cataloguing/copycat/serverlist.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/database.h"
#include "common/ui/createmenu.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {

const QString kTitle = QStringLiteral("操作提示");

void info(QWidget *parent, const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle, parent);
}

} // namespace

dataServer::dataServer(QWidget *parent, ServerListHost host) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("dataServer"));
    setWindowTitle(QStringLiteral("编目服务器参数设置"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::itemClicked, this, &dataServer::listClicked);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &dataServer::listMenu);

    auto *frame = new QGroupBox(QStringLiteral("服务器参数"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    const QStringList labels{QStringLiteral("结点名称："), QStringLiteral("数据库："),  QStringLiteral("IP 地址："),
                             QStringLiteral("端口号："),   QStringLiteral("用户名称："), QStringLiteral("密码：")};
    for (int i = 0; i < labels.size(); ++i) {
        auto *label = new QLabel(labels[i], frame);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->installEventFilter(this);
        if (i == 5)
            box->setEchoMode(QLineEdit::Password);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        m_text << box;
    }

    const QStringList captions{QStringLiteral("&A 添加服务器"), QStringLiteral("&D 删除服务器"),
                               QStringLiteral("&L 测试连接"), QStringLiteral("&S 保存参数"), QStringLiteral("&Q 退出")};
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("cmdSelect_%1").arg(i));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        m_buttons << b;
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &dataServer::addServer);
    connect(m_buttons[1], &QPushButton::clicked, this, &dataServer::deleteServer);
    connect(m_buttons[2], &QPushButton::clicked, this, &dataServer::Test);
    connect(m_buttons[3], &QPushButton::clicked, this, &dataServer::saveServer);
    connect(m_buttons[4], &QPushButton::clicked, this, &QDialog::close);

    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addWidget(frame, 2);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);
    formLoad();
}

bool dataServer::openStore(Connection &conn) const
{
    return m_host.openStore ? m_host.openStore(conn) : SubLib::OpenConnection(conn) == SubLib::kOpen;
}

bool dataServer::addMode() const
{
    return m_text[0]->isEnabled();
}

QStringList dataServer::fields() const
{
    QStringList out;
    for (const QLineEdit *box : m_text)
        out << box->text();
    return out;
}

void dataServer::setFields(const QStringList &values)
{
    for (int i = 0; i < m_text.size(); ++i)
        m_text[i]->setText(values.value(i));
}

void dataServer::formLoad()
{
    Connection conn;
    if (!openStore(conn))
        return;
    ServerList list(conn, m_host.secrets);
    QList<ServerEntry> entries;
    if (!list.readAll(&entries)) {
        unexpectedError(list.errorText(), this);
        return;
    }
    for (const ServerEntry &e : entries)
        m_list->addItem(e.name);
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        listClicked();
    }
}

void dataServer::listClicked()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    Connection conn;
    if (!openStore(conn))
        return;
    ServerList list(conn, m_host.secrets);
    ServerEntry e;
    bool found = false;
    QString problem;
    if (!list.read(item->text(), &e, &found, &problem)) {
        unexpectedError(list.errorText(), this);
        return;
    }
    if (found)
        setFields({e.name, e.databases, e.host, e.port, e.user, e.password});
    m_text[0]->setEnabled(false);
    const bool builtIn = m_text[0]->text().trimmed() == ServerList::builtInName();
    for (int i = 1; i < m_text.size(); ++i)
        m_text[i]->setEnabled(!builtIn);
    if (!problem.isEmpty())
        unexpectedError(problem, this);
}

void dataServer::addServer()
{
    for (QLineEdit *box : m_text) {
        box->clear();
        box->setEnabled(true);
    }
    m_text[0]->setFocus();
}

QString dataServer::CheckServerInput()
{
    QStringList f = fields();
    int field = 0;
    QString message;
    const bool ok = ServerList::checkServerInput(f, &field, &message);
    setFields(f);
    if (ok)
        return QStringLiteral("yes");
    info(this, message);
    m_text[field]->setFocus();
    return QString();
}

void dataServer::saveServer()
{
    if (m_text[0]->text().trimmed().isEmpty() && !addMode())
        return;
    if (CheckServerInput() != QLatin1String("yes"))
        return;
    QStringList f = fields();
    for (int i = 0; i < 5; ++i)
        f[i] = f[i].trimmed();
    const ServerEntry entry{f[0], f[1], f[2], f[3], f[4], f[5]};
    if (addMode()) {
        const auto taken = [this] {
            info(this, QStringLiteral("输入的结点名称已经存在，请重新输入！"));
            m_text[0]->setFocus();
        };
        if (!m_list->findItems(entry.name, Qt::MatchExactly).isEmpty())
            return taken();
        Connection conn;
        if (!openStore(conn))
            return;
        ServerList list(conn, m_host.secrets);
        if (!list.insert(entry)) {
            // Another desk gave a server that name meanwhile.
            if (list.nameTaken())
                return taken();
            unexpectedError(list.errorText(), this);
            return;
        }
        // Listed only once its row is there.
        m_list->addItem(entry.name);
        m_list->setCurrentRow(m_list->count() - 1);
        listClicked();
        info(this, QStringLiteral("参数增加成功！"));
        return;
    }
    Connection conn;
    if (!openStore(conn))
        return;
    ServerList list(conn, m_host.secrets);
    bool written = false;
    if (!list.update(entry, &written)) {
        unexpectedError(list.errorText(), this);
        return;
    }
    if (!written) {
        unexpectedError(QStringLiteral("结点【%1】已不存在，参数没有保存。").arg(entry.name), this);
        return;
    }
    info(this, QStringLiteral("参数修改成功！"));
}

void dataServer::deleteServer()
{
    if (addMode())
        return;
    const QString name = m_text[0]->text().trimmed();
    if (name == ServerList::builtInName()) {
        info(this, QStringLiteral("不能删除青萝软件编目结点！"));
        return;
    }
    if (msgBox(QStringLiteral("确定要删除结点【") + name + QStringLiteral("】吗？"), MsgButtons::YesNo,
               MsgIcon::Information, kTitle, this, MsgDefault::Second)
        != MsgResult::Yes)
        return;
    Connection conn;
    if (!openStore(conn))
        return;
    QListWidgetItem *item = m_list->currentItem();
    ServerList list(conn, m_host.secrets);
    if (!list.remove(item ? item->text() : QString())) {
        unexpectedError(list.errorText(), this);
        return;
    }
    for (QLineEdit *box : m_text)
        box->clear();
    delete item;
    info(this, QStringLiteral("参数删除成功！"));
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        listClicked();
    }
}

void dataServer::Test()
{
    RemoteServer target;
    target.database = m_text[1]->text().trimmed().section(QLatin1Char(','), 0, 0);
    target.host = m_text[2]->text().trimmed();
    target.port = m_text[3]->text().trimmed();
    target.user = m_text[4]->text().trimmed();
    target.password = m_text[5]->text().trimmed();
    const QString builtIn = copycatsettings::builtInServiceHost();
    if (!m_host.test && !builtIn.isEmpty() && target.host == builtIn) {
        const RemoteServer first = copycatsettings::builtInChain().value(0);
        target.host = first.host;
        target.port = first.port;
        target.database = first.database;
        target.user.clear();
        target.password.clear();
    }
    RemoteOutcome out;
    {
        const WaitCursor busy;
        out = m_host.test ? m_host.test(target) : remotesearch::test(target, remotesearch::testQuery());
    }
    info(this, out.kind == RemoteOutcome::Kind::Hits ? QStringLiteral("远程服务器测试连接成功！请保存参数！\r\n")
                                                     : out.message);
}

void dataServer::listMenu()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || item->text().isEmpty())
        return;
    CreateMenu menu;
    switch (menu.Popup({QStringLiteral("测试连接"), QStringLiteral("-"), QStringLiteral("删除")}, this)) {
    case 1:
        Test();
        break;
    case 3:
        deleteServer();
        break;
    default:
        break;
    }
}

void dataServer::reject()
{
    if (msgBox(QStringLiteral("确实要退出吗？"), MsgButtons::YesNo, MsgIcon::Information, kTitle, this,
               MsgDefault::Second)
        == MsgResult::Yes)
        QDialog::reject();
}

bool dataServer::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && m_text.contains(box)) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void registerServerList()
{
    catForms().registerForm(QStringLiteral("dataServer"),
                           [](QWidget *parent, int) -> QWidget * { return new dataServer(parent); });
}

} // namespace korvel
