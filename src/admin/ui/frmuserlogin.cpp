#include "admin/ui/frmuserlogin.h"
#include "admin/ui/frmuserpower.h"
#include "admin/useradmin.h"
#include "common/passwords.h"
#include "common/users.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/textguard.h"
#include "common/ui/listtools.h"

#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {
constexpr int px(int twips) { return (twips + 7) / 15; }
const QString kPrompt = QStringLiteral("操作提示");

QTableWidgetItem *centred(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
} // namespace

FrmUserLogin::FrmUserLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmUserLogin"));
    setWindowTitle(QStringLiteral("为了系统的安全使用，添加用户请谨慎"));

    auto *picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("PictureUser"));
    m_grid = new QTableWidget(picture);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *pictureLay = new QVBoxLayout(picture);
    pictureLay->setContentsMargins(0, 0, 0, 0);
    pictureLay->addWidget(m_grid);
    picture->setMinimumSize(px(2400) + 24, px(4200));
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row) {
        cancelEntry();
        m_grid->selectRow(row);
    });
    connect(m_grid, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popupMenu(m_grid->viewport()->mapToGlobal(pos)); });

    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *frame2Lay = new QVBoxLayout(frame2);
    const struct { QPushButton **button; const char *name; const char *caption; } buttons[] = {
        {&m_add, "CmdAdd", "&A 增加用户"}, {&m_del, "CmdDel", "&D 删除用户"},
        {&m_edit, "CmdEdit", "&E 修改权限"}, {&m_quit, "CmdQuit", "&C 退出授权"}};
    for (const auto &b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), frame2);
        (*b.button)->setObjectName(QLatin1String(b.name));
        (*b.button)->setAutoDefault(false);
        frame2Lay->addWidget(*b.button);
    }
    connect(m_add, &QPushButton::clicked, this, &FrmUserLogin::CmdAdd_Click);
    connect(m_del, &QPushButton::clicked, this, &FrmUserLogin::CmdDel_Click);
    connect(m_edit, &QPushButton::clicked, this, &FrmUserLogin::CmdEdit_Click);
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *frame1 = new QGroupBox(QStringLiteral("增加用户"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout(frame1);
    const char *labels[] = {"输入用户名：", "输入密码：", "确认密码："};
    for (int i = 0; i < 3; ++i) {
        m_text[i] = new QLineEdit(frame1);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        if (i == 0) {
            setTypingLimit(m_text[i], kMaxUserNameLength);
        } else {
            m_text[i]->setMaxLength(kMaxPasswordLength);
            m_text[i]->setEchoMode(QLineEdit::Password);
        }
        m_text[i]->installEventFilter(this);
        form->addRow(QString::fromUtf8(labels[i]), m_text[i]);
    }
    m_save = new QPushButton(QStringLiteral("保存(&S)"), frame1);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_save->setAutoDefault(false);
    form->addRow(m_save);
    connect(m_save, &QPushButton::clicked, this, &FrmUserLogin::cmdSave_Click);

    auto *right = new QVBoxLayout;
    right->addWidget(frame2);
    right->addWidget(frame1);
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(picture, 1);
    lay->addLayout(right);

    setEntryEnabled(false);
    InitGrid();
    LoadUsers();
}

void FrmUserLogin::InitGrid()
{
    m_grid->clear();
    m_grid->setColumnCount(2);
    m_grid->setRowCount(1);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("用户ID"), QStringLiteral("用户名称")});
    m_grid->setColumnWidth(0, px(800));
    m_grid->setColumnWidth(1, px(1600));
    m_grid->setItem(0, 0, centred(QString()));
    m_grid->setItem(0, 1, centred(QString()));
    m_grid->setCurrentCell(0, 0);
}

void FrmUserLogin::LoadUsers()
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    UserAdmin admin(conn);
    const auto users = admin.users();
    SubLib::CloseConnection(conn);
    if (!users)
        return;
    if (users->isEmpty()) {
        InitGrid();
        return;
    }
    m_grid->clear();
    m_grid->setColumnCount(2);
    m_grid->setRowCount(int(users->size()));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("用户ID"), QStringLiteral("用户名称")});
    for (int r = 0; r < users->size(); ++r) {
        m_grid->setItem(r, 0, centred(QString::number(users->at(r).userid)));
        auto *name = new QTableWidgetItem(users->at(r).username);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->setItem(r, 1, name);
    }
    m_grid->setColumnWidth(0, px(800));
    m_grid->setColumnWidth(1, px(1600));
    m_grid->setCurrentCell(0, 0);
    m_grid->selectRow(0);
}

QString FrmUserLogin::cell(int column) const
{
    return cellText(m_grid, m_grid->currentRow(), column);
}

void FrmUserLogin::setEntryEnabled(bool on)
{
    for (QLineEdit *t : m_text)
        t->setEnabled(on);
    m_save->setEnabled(on);
}

void FrmUserLogin::cancelEntry()
{
    for (QLineEdit *t : m_text)
        t->clear();
    setEntryEnabled(false);
}

void FrmUserLogin::CmdAdd_Click()
{
    setEntryEnabled(true);
    m_text[0]->setFocus();
}

void FrmUserLogin::cmdSave_Click()
{
    // Name and password take the one form that every login uses: the name
    // without blanks at its ends, the password without trailing blanks.
    const QString name = normaliseUserName(m_text[0]->text());
    if (name.isEmpty()) {
        m_text[0]->setFocus();
        return;
    }
    const QString password = m_text[1]->text();
    if (normalisePassword(password) != normalisePassword(m_text[2]->text())) {
        msgBox(QStringLiteral("两次输入的密码不相符！请重新输入！"), MsgButtons::Ok, MsgIcon::Information, kPrompt,
               this);
        m_text[1]->setFocus();
        return;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    UserAdmin admin(conn);
    const UserAdmin::AddResult result = admin.addUser(name, password);
    SubLib::CloseConnection(conn);
    if (result == UserAdmin::AddResult::Exists) {
        msgBox(QStringLiteral("用户【") + name + QStringLiteral("】已经存在！请重新输入！"), MsgButtons::Ok,
               MsgIcon::Information, kPrompt, this);
        m_text[0]->setFocus();
        return;
    }
    if (result == UserAdmin::AddResult::Failed)
        unexpectedError(admin.errorText(), this);
    cancelEntry();
    LoadUsers();
}

void FrmUserLogin::CmdDel_Click()
{
    cancelEntry();
    const QString name = cell(1);
    if (name.isEmpty())
        return;
    if (name == kSystemUser) {
        msgBox(QStringLiteral("系统用户不能删除"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    if (msgBox(QStringLiteral("你确定要删除用户:'") + name + QStringLiteral("'吗？(Y/N)"), MsgButtons::YesNo,
               MsgIcon::Information, QString(), this, MsgDefault::Second)
        != MsgResult::Yes)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    UserAdmin admin(conn);
    const int deleted = admin.deleteUser(cell(0).toInt());
    SubLib::CloseConnection(conn);
    if (deleted < 0)
        unexpectedError(admin.errorText(), this);
    LoadUsers();
}

void FrmUserLogin::CmdEdit_Click()
{
    cancelEntry();
    const QString name = cell(1);
    if (name.isEmpty())
        return;
    if (name == kSystemUser) {
        msgBox(QStringLiteral("系统用户拥有所有权限，不需要修改！"), MsgButtons::Ok, MsgIcon::Information, kPrompt,
               this);
        return;
    }
    FrmUserPower editor(this);
    editor.publicUserid = cell(0);
    editor.setWindowTitle(editor.windowTitle() + QStringLiteral("----给用户【") + name + QStringLiteral("】授权"));
    editor.dataFormat();
    ui().execDialog(&editor);
}

void FrmUserLogin::popupMenu(const QPoint &globalPos)
{
    const int chosen = ui().popupMenu(this,
                                      {QStringLiteral("增加用户"), QStringLiteral("-"), QStringLiteral("删除用户"),
                                       QStringLiteral("-"), QStringLiteral("用户授权")},
                                      globalPos);
    switch (chosen) {
    case 1: CmdAdd_Click(); break;
    case 3: CmdDel_Click(); break;
    case 5: CmdEdit_Click(); break;
    default: break;
    }
}

bool FrmUserLogin::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 3; ++i) {
        if (watched != m_text[i])
            continue;
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_text[i], &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (i < 2)
                    m_text[i + 1]->setFocus();
                else
                    m_save->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmUserLogin::mousePressEvent(QMouseEvent *event)
{
    cancelEntry();
    QDialog::mousePressEvent(event);
}

} // namespace korvel
