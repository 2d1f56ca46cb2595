#include "zclient/ui/getmarcdate.h"

#include "cataloguing/copycat/serverlist.h"
#include "common/database.h"
#include "common/ui/createmenu.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "zclient/bookstore.h"
#include "zclient/isbncheck.h"
#include "zclient/remotequery.h"
#include "zclient/ui/begin.h"
#include "common/ui/textguard.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvel::zclient {

namespace {

const QString kCaption = QStringLiteral("远程数据库检索");
const QString kHits = QStringLiteral("本次查询命中的记录数：");

} // namespace

getMarcDate::getMarcDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("getMarcDate"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setRootIsDecorated(true);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { nodeClicked(item); });

    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("Combo1"));
    m_term = new QLineEdit(this);
    m_term->setObjectName(QStringLiteral("Text1"));
    m_limit = new QLineEdit(QStringLiteral("11"), this);
    m_limit->setObjectName(QStringLiteral("Text2"));
    setTypingLimit(m_limit, 2);
    m_limit->setAlignment(Qt::AlignCenter);
    QFont big = m_limit->font();
    big.setPointSize(14);
    big.setBold(true);
    m_limit->setFont(big);
    m_limit->setStyleSheet(QStringLiteral("color: red"));
    for (QWidget *w : {static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_term),
                       static_cast<QWidget *>(m_limit)})
        w->installEventFilter(this);
    connect(m_field, &QComboBox::activated, this, [this] { focusNextChild(); });

    QPushButton *find = pushButton(this, QStringLiteral("cmdFind"), QStringLiteral("查询服务器数据 （&F）"));
    QPushButton *save = pushButton(this, QStringLiteral("cmdSave"), QStringLiteral("保存记录到临时库 （&S）"));
    QPushButton *quit = pushButton(this, QStringLiteral("cmdQuit"), QStringLiteral("退出 （&Q）"));
    connect(find, &QPushButton::clicked, this, &getMarcDate::findClicked);
    connect(save, &QPushButton::clicked, this, &getMarcDate::saveClicked);
    connect(quit, &QPushButton::clicked, this, &QDialog::close);

    m_frame = new QGroupBox(kHits.chopped(1) + QLatin1Char(':'), this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_grid = new QTableWidget(m_frame);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { showCurrentRecord(false); });
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this] { showCurrentRecord(true); });
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_grid);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("查询条件："), this), 0, 0);
    fields->addWidget(m_field, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("查询内容："), this), 1, 0);
    fields->addWidget(m_term, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("最多返回记录数"), this), 2, 0);
    fields->addWidget(m_limit, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(save);
    buttons->addWidget(quit);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);
    right->addWidget(m_frame, 1);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("请选择远程数据服务器："), this));
    left->addWidget(m_tree, 1);
    auto *outer = new QHBoxLayout(this);
    outer->addLayout(left, 1);
    outer->addLayout(right, 3);
    resize(900, 480);

    m_selected = RemoteServer{};
    InitGrid();
    FillFieldList();
    LoadServerTree();
}

void getMarcDate::InitGrid()
{
    initRecordGrid(m_grid);
}

void getMarcDate::FillFieldList()
{
    m_field->clear();
    m_field->addItems({QStringLiteral("ISBN"), QStringLiteral("题名"), QStringLiteral("责任说明")});
    m_field->setCurrentIndex(0);
}

void getMarcDate::LoadServerTree()
{
    m_tree->clear();
    m_endpoints.clear();
    Connection conn;
    if (OpenLocalStore(conn, this) != kStoreOpen)
        return;
    ServerList list(conn, ServerList::Secrets::User);
    QList<ServerEntry> entries;
    QStringList problems;
    if (!list.readAll(&entries, &problems)) {
        tellUnexpected(list.errorText(), this, promptTitle());
        return;
    }
    for (const ServerEntry &e : entries) {
        auto *server = new QTreeWidgetItem(m_tree, {e.name});
        server->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
        for (const RemoteServer &db : ServerList::databaseEntries({e})) {
            auto *node = new QTreeWidgetItem(server, {db.database});
            node->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
            node->setData(0, Qt::UserRole, int(m_endpoints.size()));
            m_endpoints << db;
        }
        server->setExpanded(true);
    }
    if (!problems.isEmpty())
        tellUnexpected(problems.join(QStringLiteral("\r\n")), this, promptTitle());
}

void getMarcDate::nodeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString prefix = kCaption + QStringLiteral("----------------------------当前数据库: ");
    if (!node->parent()) {
        setWindowTitle(prefix + node->text(0) + QStringLiteral("------【无】"));
        m_selected = RemoteServer{};
        return;
    }
    setWindowTitle(prefix + node->parent()->text(0) + QStringLiteral("------【") + node->text(0)
                   + QStringLiteral("】"));
    m_selected = m_endpoints.value(node->data(0, Qt::UserRole).toInt());
    m_term->setFocus();
}

void getMarcDate::findClicked()
{
    if (!m_selected.isChosen()) {
        tell(QStringLiteral("请先选择数据库再进行查询！"), this);
        return;
    }
    // The term goes out in upper case, also when the box still has the focus.
    m_term->setText(m_term->text().toUpper());
    const QString term = m_term->text().trimmed();
    if (term.isEmpty()) {
        tell(QStringLiteral("请先输入查询条件再进行查询！"), this);
        m_term->setFocus();
        return;
    }
    if (!limitAccepted(m_limit->text())) {
        tell(QStringLiteral("记录数应该为数值！请修改后再进行查询！"), this);
        m_limit->setFocus();
        return;
    }
    const auto field = SearchField(m_field->currentIndex());
    if (field == SearchField::Isbn) {
        const QString answer = checkISBN(term);
        if (answer != QLatin1String("yes")
            && msgBox(answer + QStringLiteral("\r\n是否使用错误的ISBN检索？"), MsgButtons::YesNo,
                      MsgIcon::Information, QStringLiteral("操作提示"), this)
                   != MsgResult::Yes) {
            m_term->setFocus();
            return;
        }
    }
    m_frame->setTitle(kHits);
    m_frame->repaint();
    InitGrid();
    RemoteOutcome out;
    {
        const WaitCursor busy;
        out = searchTarget(m_selected, searchQuery(field, term), m_limit->text());
    }
    showOutcome(out);
}

void getMarcDate::showOutcome(const RemoteOutcome &out)
{
    if (out.kind == RemoteOutcome::Kind::NoHits) {
        m_frame->setTitle(kHits + QStringLiteral("0条"));
        InitGrid();
        return;
    }
    // A search that found records shows its count and the rows fetched,
    // also when fetching the rest failed; the failure is told after them.
    // A record the server did not give shows its note where the title
    // stands, marked, and holds no record: it is neither viewed nor saved.
    if (out.hitCount > 0) {
        m_frame->setTitle(hitsCaption(out.hitCount, m_limit->text()));
        QList<QStringList> rows;
        for (const RemoteHit &hit : out.hits)
            rows << (hit.hasRecord() ? QStringList{hit.title, hit.isbn, hit.author, hit.publisher, hit.rendered}
                                     : QStringList{hit.note(), {}, {}, {}, {}});
        fillRecordGrid(m_grid, rows);
        for (int r = 0; r < out.hits.size(); ++r)
            if (!out.hits[r].hasRecord())
                markNoRecord(m_grid->item(r, 0));
    }
    if (out.kind != RemoteOutcome::Kind::Hits)
        tell(out.message, this);
    const QString missing = remotesearch::missingRecordsMessage(out.hits);
    if (!missing.isEmpty())
        tell(missing, this);
}

void getMarcDate::saveClicked()
{
    int count = 0;
    int noRecord = 0;  // rows of records the server did not give
    int untitled = 0;  // records with neither title nor ISBN
    Connection conn;
    if (OpenLocalStore(conn, this) == kStoreOpen) {
        BookStore store(conn);
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            const QStringList row = recordGridRow(m_grid, r);
            if (isNoRecord(m_grid->item(r, 0))) {
                ++noRecord;
                continue;
            }
            if (row[4].isEmpty())
                continue;
            if (row[0].isEmpty() && row[1].isEmpty()) {
                ++untitled;
                continue;
            }
            if (!store.insert(BookRow{row[0].trimmed(), row[2].trimmed(), row[1].trimmed(), row[3].trimmed(), row[4]})) {
                tell(QStringLiteral("保存图书ISBN为[") + row[1] + QStringLiteral("]的记录时出错！详细信息如下：\r\n")
                         + store.errorText(),
                     this);
                continue;
            }
            ++count;
        }
    }
    QString text = QStringLiteral("成功保存了  %1  条记录！").arg(count);
    if (noRecord > 0)
        text += QStringLiteral("\r\n%1条没有保存：服务器没有给出这些记录。").arg(noRecord);
    if (untitled > 0)
        text += QStringLiteral("\r\n%1条没有保存：记录中没有题名和ISBN。").arg(untitled);
    tell(text, this);
}

bool getMarcDate::currentRowHasRecord() const
{
    const int r = m_grid->currentRow();
    if (r < 0)
        return false;
    const QStringList row = recordGridRow(m_grid, r);
    return (!row[0].isEmpty() || !row[1].isEmpty()) && !row[4].isEmpty();
}

void getMarcDate::showCurrentRecord(bool viaMenu)
{
    if (!currentRowHasRecord())
        return;
    if (viaMenu) {
        CreateMenu menu;
        if (menu.Popup({QStringLiteral("查看marc数据")}, this) != 1)
            return;
    }
    showMessageList(recordGridRow(m_grid, m_grid->currentRow())[4], this);
}

void getMarcDate::reject()
{
    if (askYesDefaultNo(QStringLiteral("确实要退出吗？"), this))
        QDialog::reject();
}

bool getMarcDate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut && watched == m_term) {
        m_term->setText(m_term->text().toUpper());
    } else if (event->type() == QEvent::KeyPress && watched != m_limit) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel::zclient
