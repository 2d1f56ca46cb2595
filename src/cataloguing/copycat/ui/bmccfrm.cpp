#include "cataloguing/copycat/ui/bmccfrm.h"

#include "cataloguing/copycat/precataloguesearch.h"
#include "cataloguing/copycat/serverlist.h"
#include "cataloguing/copycat/ui/modtree.h"
#include "cataloguing/copycat/zoom/remoterecord.h"
#include "cataloguing/copycat/zoom/renderedrecord.h"
#include "cataloguing/workstation/titlecatalogue.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "cataloguing/workstation/ui/isbnentry.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/messagereporter.h"
#include "common/ui/createmenu.h"
#include "common/ui/ctooltip.h"
#include "common/ui/gridformat.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "common/ui/listtools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace korvel {

namespace {

const QString kTitle = QStringLiteral("操作提示");
const QString kGridFormat = QStringLiteral("^itype|^控制号|<书  名|^ISBN|^位置");
// The ISBN column shows a hyphenated ISBN-13 in full.
const QList<int> kGridTwips{0, 1200, 3500, 2000, 1000};
const QString kRemotePlace = QStringLiteral("远程数据");
constexpr int kFormTwipsClosed = 4000;
constexpr int kFormTwipsOpen = 6390;
constexpr int kFormWidthTwips = 10200;

enum GridCol { cItype = 0, cId = 1, cBookname = 2, cIsbn = 3, cPlace = 4 };
// A remote row's record syntax (on its itype cell), and the mark of a row
// that holds a note in place of a record (on its title cell).
constexpr int kSyntaxRole = Qt::UserRole + 1;
constexpr int kNoRecordRole = Qt::UserRole + 2;

BmccFrm::RecordViewer &recordViewer()
{
    static BmccFrm::RecordViewer viewer;
    return viewer;
}

// The leading number of a cell (an empty cell or no digits read 0).
int leadingNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void info(QWidget *parent, const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle, parent);
}

} // namespace

BmccFrm::BmccFrm(BMmangerfrm *titleForm, QWidget *parent)
    : QDialog(parent ? parent : titleForm), m_titleForm(titleForm)
{
    setObjectName(QStringLiteral("BmccFrm"));
    setWindowTitle(QStringLiteral("图书编目查询"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    buildUi();
    formLoad();
}

BmccFrm::~BmccFrm() = default;

void BmccFrm::setRecordViewer(RecordViewer viewer)
{
    recordViewer() = std::move(viewer);
}

BMmangerfrm *BmccFrm::titleForm() const
{
    return m_titleForm ? m_titleForm.data() : BMmangerfrm::instance();
}

bool BmccFrm::isBuiltInHost(const QString &host)
{
    const QString builtIn = copycatsettings::builtInServiceHost();
    return !builtIn.isEmpty() && host == builtIn;
}

// ---------------------------------------------------------------------------
// Layout

void BmccFrm::buildUi()
{
    m_grid = new QTableWidget(1, 5, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (row >= 0 && row != previousRow)
            rowClicked();
    });
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { rowClicked(); });
    gridformat::whenScrolledToEnd(m_grid, [this] { moreHits(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (isRemoteRow(row) && !cell(row, cBookname).isEmpty())
            showRemoteRecord();
    });
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, &BmccFrm::gridMenu);

    // Search options.
    auto *frame1 = new QGroupBox(QStringLiteral("查询方式、条件（查询顺序为：总书库--套录库--远程服务器）"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *f1 = new QGridLayout(frame1);
    const QStringList optionCaptions{QStringLiteral("ISBN(&1)"), QStringLiteral("书  名(&2)")};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(optionCaptions[i], frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        connect(o, &QRadioButton::clicked, this, [this] { m_text1->setFocus(); });
        m_options << o;
        f1->addWidget(o, 0, i);
    }
    m_check1 = new QCheckBox(QStringLiteral("启用套录数据"), frame1);
    m_check1->setObjectName(QStringLiteral("Check1"));
    connect(m_check1, &QCheckBox::clicked, this, &BmccFrm::check1Clicked);
    m_check2 = new QCheckBox(QStringLiteral("启用远程编目"), frame1);
    m_check2->setObjectName(QStringLiteral("Check2"));
    connect(m_check2, &QCheckBox::clicked, this, &BmccFrm::check2Clicked);
    f1->addWidget(m_check1, 0, 2);
    f1->addWidget(m_check2, 0, 3);
    auto *label1 = new QLabel(QStringLiteral("查找条件"), frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    m_text1 = new QLineEdit(frame1);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->installEventFilter(this);
    f1->addWidget(label1, 1, 0);
    f1->addWidget(m_text1, 1, 1, 1, 2);

    const QStringList captions{QStringLiteral("&Q 查询数据"), QStringLiteral("&N  新书"), QStringLiteral("&T  套录"),
                               QStringLiteral("&C  复本"), QStringLiteral("&X  关闭")};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setAutoDefault(false);
        m_command1 << b;
    }
    f1->addWidget(m_command1[0], 1, 3);
    m_cmdNew = new QPushButton(QStringLiteral("&W 多卷书套录"), this);
    m_cmdNew->setObjectName(QStringLiteral("cmdNew"));
    m_cmdNew->setAutoDefault(false);
    m_command2 = new QPushButton(QStringLiteral("&S 参数设置"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setAutoDefault(false);
    connect(m_command1[0], &QPushButton::clicked, this, &BmccFrm::SearchSources);
    connect(m_command1[1], &QPushButton::clicked, this, &BmccFrm::newTitle);
    connect(m_command1[2], &QPushButton::clicked, this, &BmccFrm::copyTitle);
    connect(m_command1[3], &QPushButton::clicked, this, &BmccFrm::addCopies);
    connect(m_command1[4], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdNew, &QPushButton::clicked, this, &BmccFrm::nextVolume);
    connect(m_command2, &QPushButton::clicked, this, &BmccFrm::toggleServerPanel);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_command1[1], m_command1[2], m_cmdNew, m_command1[3], m_command2})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_command1[4]);

    // The remote-server panel.
    m_frame2 = new QGroupBox(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto *f2 = new QGridLayout(m_frame2);
    m_tree = new QTreeWidget(m_frame2);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { nodeClicked(node); });
    f2->addWidget(m_tree, 0, 0, 4, 1);
    auto *label2 = new QLabel(QStringLiteral("当前选择的数据库"), m_frame2);
    label2->setObjectName(QStringLiteral("Label2"));
    m_text2 = new QLineEdit(m_frame2);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setReadOnly(true);
    m_text2->installEventFilter(this);
    f2->addWidget(label2, 0, 1);
    f2->addWidget(m_text2, 0, 2, 1, 2);
    m_command3 = new QPushButton(QStringLiteral("&D 设为默认远程数据库"), m_frame2);
    m_command3->setObjectName(QStringLiteral("Command3"));
    m_command3->setAutoDefault(false);
    connect(m_command3, &QPushButton::clicked, this, &BmccFrm::setDefaultServer);
    m_ceshi = new QPushButton(QStringLiteral("&Y 测试连接"), m_frame2);
    m_ceshi->setObjectName(QStringLiteral("cmdCeshiConnect"));
    m_ceshi->setAutoDefault(false);
    connect(m_ceshi, &QPushButton::clicked, this, &BmccFrm::testConnection);
    f2->addWidget(m_command3, 1, 2);
    f2->addWidget(m_ceshi, 1, 3);
    auto *label3 = new QLabel(QStringLiteral("查询结果最多返回记录数："), m_frame2);
    label3->setObjectName(QStringLiteral("Label3"));
    m_text3 = new QLineEdit(m_frame2);
    m_text3->setObjectName(QStringLiteral("Text3"));
    setTypingLimit(m_text3, 2);
    m_text3->setAlignment(Qt::AlignCenter);
    m_text3->setStyleSheet(QStringLiteral("color: red"));
    m_text3->setMaximumWidth(40);
    m_text3->installEventFilter(this);
    f2->addWidget(label3, 2, 1, 1, 2);
    f2->addWidget(m_text3, 2, 3);
    m_check3 = new QCheckBox(QStringLiteral("每次远程查询结果都放入套录库"), m_frame2);
    m_check3->setObjectName(QStringLiteral("Check3"));
    m_check3->setEnabled(false);
    f2->addWidget(m_check3, 3, 1, 1, 3);

    auto *left = new QVBoxLayout;
    left->addWidget(m_grid, 1);
    left->addWidget(frame1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(m_frame2);
}

void BmccFrm::setFormHeight(int twips)
{
    setFixedSize(gridformat::px(kFormWidthTwips), gridformat::px(twips));
}

// Form_Load: every step goes on past failures.
void BmccFrm::formLoad()
{
    m_frame2->hide();
    setFormHeight(kFormTwipsClosed);
    m_searchChain = std::make_unique<BuiltInChain>(copycatsettings::builtInChain());
    m_testChain = std::make_unique<BuiltInChain>(copycatsettings::builtInChain());
    LoadServerTree();
    m_options[0]->setChecked(true);
    for (QPushButton *b : {m_command1[1], m_command1[2], m_command1[3], m_cmdNew})
        b->setEnabled(false);
    FormatGrid();
    selectedServer = copycatsettings::defaultServer();
    showServer();
    m_check1->setChecked(copycatsettings::searchCopyStore());
    const bool remote = copycatsettings::searchRemote();
    m_check2->setChecked(remote);
    m_command2->setEnabled(remote);
    m_text3->setText(copycatsettings::recordLimit());
}

void BmccFrm::showServer()
{
    m_text2->setText(QStringLiteral("[") + selectedServer.database + QStringLiteral("]--") + selectedServer.name);
}

void BmccFrm::check1Clicked()
{
    copycatsettings::setSearchCopyStore(m_check1->isChecked());
}

void BmccFrm::check2Clicked()
{
    if (m_check2->isChecked()) {
        m_command2->setEnabled(true);
        copycatsettings::setSearchRemote(true);
        selectedServer = copycatsettings::defaultServer();
    } else {
        m_command2->setEnabled(false);
        m_frame2->hide();
        setFormHeight(kFormTwipsClosed);
        copycatsettings::setSearchRemote(false);
        selectedServer = RemoteServer();
    }
}

void BmccFrm::toggleServerPanel()
{
    const bool show = m_frame2->isHidden();
    m_frame2->setVisible(show);
    setFormHeight(show ? kFormTwipsOpen : kFormTwipsClosed);
}

void BmccFrm::setDefaultServer()
{
    if (!selectedServer.isChosen()) {
        info(this, QStringLiteral("还没有选择数据库！！"));
        return;
    }
    QString error;
    if (!copycatsettings::saveDefaultServer(selectedServer, &error)) {
        info(this, QStringLiteral("默认数据库设置失败！原因如下：\r\n") + error);
        return;
    }
    info(this, QStringLiteral("默认数据库设置成功！"));
}

void BmccFrm::FormatGrid()
{
    gridformat::applyFormat(m_grid, kGridFormat);
    grid_Width();
}

void BmccFrm::grid_Width()
{
    gridformat::applyWidths(m_grid, kGridTwips, cBookname);
    m_grid->setColumnHidden(cItype, true);
}

bool BmccFrm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_text2 || watched == m_text3) && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
    if (watched == m_text3 && event->type() == QEvent::FocusOut) {
        m_text3->setText(remotesearch::normalisedLimit(m_text3->text()));
        copycatsettings::setRecordLimit(m_text3->text());
    }
    if (watched == m_text1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                SearchSources();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_text1, &QLineEdit::selectAll);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Search and list

QString BmccFrm::cell(int row, int column) const
{
    return cellText(m_grid, row, column);
}

bool BmccFrm::readHits(const CatalogueHit *after, QList<CatalogueHit> *hits)
{
    WaitCursor wait;
    Connection conn;
    if (!conn.open(gConnectionString)) {
        info(this, QStringLiteral("出现错误！详细信息如下：\r\n") + conn.errorText());
        return false;
    }
    PreCatalogueSearch search(conn);
    if (!search.searchAfter(m_searched.byIsbn ? PreCatalogueSearch::By::Isbn : PreCatalogueSearch::By::Title,
                            m_searched.text, m_searched.withCopyStore, after, PreCatalogueSearch::kBatch, hits)) {
        info(this, QStringLiteral("出现错误！详细信息如下：\r\n") + search.errorText());
        return false;
    }
    return true;
}

void BmccFrm::appendHits(const QList<CatalogueHit> &hits)
{
    const int first = m_grid->rowCount();
    m_grid->setRowCount(first + int(hits.size()));
    for (int r = 0; r < hits.size(); ++r) {
        const CatalogueHit &h = hits.at(r);
        const QStringList cells{QString::number(int(h.source)), QString::number(h.id), h.title, h.isbn, h.place};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(first + r, c, new QTableWidgetItem(cells.at(c)));
    }
    m_moreHits = hits.size() == PreCatalogueSearch::kBatch;
    if (!hits.isEmpty())
        m_lastHit = hits.last();
}

void BmccFrm::moreHits()
{
    if (!m_moreHits)
        return;
    m_moreHits = false;
    const CatalogueHit after = m_lastHit;
    QList<CatalogueHit> hits;
    if (readHits(&after, &hits)) {
        appendHits(hits);
        grid_Width();
    }
}

bool BmccFrm::isRemoteRow(int row) const
{
    return cell(row, cPlace) == kRemotePlace && cell(row, cId) == QLatin1String("0");
}

void BmccFrm::SearchSources()
{
    QString text = m_text1->text();
    if (text.trimmed().isEmpty()) {
        info(this, QStringLiteral("请先输入查询条件再进行查询！"));
        m_text1->setFocus();
        return;
    }
    const bool goRemote = m_check2->isChecked();
    if (goRemote && !selectedServer.isChosen()) {
        info(this, QStringLiteral("请先选择数据库再进行查询！"));
        return;
    }
    const bool byIsbn = m_options[0]->isChecked();
    if (byIsbn) {
        if (!takeTypedIsbn(m_text1, this)) {
            m_text1->setFocus();
            return;
        }
        text = m_text1->text();
    }

    QList<CatalogueHit> hits;
    m_moreHits = false;
    m_searched = {byIsbn, m_check1->isChecked(), text};
    if (!readHits(nullptr, &hits))
        return;

    m_grid->clearContents();
    m_command1[3]->setEnabled(false);
    m_cmdNew->setEnabled(false);
    FormatGrid();
    if (!hits.isEmpty()) {
        m_grid->setRowCount(0);
        appendHits(hits);
        m_command1[1]->setEnabled(true);
        m_command1[2]->setEnabled(true);
        m_grid->setFocus();
        m_grid->setCurrentCell(0, cId);
        rowClicked();
        FormatGrid();
        return;
    }
    if (goRemote) {
        m_grid->setRowCount(1);
        const QString query = byIsbn ? remotesearch::isbnQuery(text) : remotesearch::titleQuery(text);
        if (isBuiltInHost(selectedServer.host))
            qvTest(query);
        else
            Test(query, selectedServer.host, selectedServer.port, selectedServer.database, selectedServer.user,
                 selectedServer.password);
        return;
    }
    m_grid->setRowCount(1);
    FormatGrid();
    m_grid->setCurrentCell(0, cId);
    rowClicked();
    m_command1[1]->setEnabled(true);
    m_command1[2]->setEnabled(false);
    m_command1[1]->setFocus();
    info(this, QStringLiteral("没有查到符合条件的数据！"));
}

void BmccFrm::rowClicked()
{
    const int row = m_grid->currentRow();
    if (row >= 0)
        m_grid->selectRow(row);
    bool numeric = false;
    const int source = cell(row, cItype).trimmed().toInt(&numeric);
    if (row >= 0 && numeric && !isRemoteRow(row)) {
        delete m_tip;
        m_tip = new cTooltip(this);
        m_tip->Create(this);
        m_tip->setMaxTipWidth(480);
        m_tip->setDelayTime(2, 20000);
        m_tip->AddTool(m_grid->viewport(), QString());
        const bool catalogue = source == int(HitSource::Catalogue);
        m_command1[3]->setEnabled(catalogue);
        m_cmdNew->setEnabled(catalogue);
        m_tip->setToolText(m_grid->viewport(),
                           catalogue ? TitleDetailText(leadingNumber(cell(row, cId))) : QString());
        return;
    }
    m_command1[3]->setEnabled(false);
    m_cmdNew->setEnabled(false);
    if (m_tip)
        m_tip->setToolText(m_grid->viewport(), QString());
}

QString BmccFrm::TitleDetailText(int id)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return QString();
    return PreCatalogueSearch(conn).titleDetailText(id);
}

void BmccFrm::showRemoteRecord()
{
    const int row = m_grid->currentRow();
    const QString record = cell(row, cItype);
    if (record.isEmpty())
        return;
    if (recordViewer())
        recordViewer()(this, record);
    else
        messageReporter().showMessageList(record);
}

void BmccFrm::gridMenu()
{
    const int row = m_grid->currentRow();
    if (row < 0 || !isRemoteRow(row) || cell(row, cBookname).isEmpty() || cell(row, cItype).isEmpty())
        return;
    CreateMenu menu;
    if (menu.Popup({QStringLiteral("查看marc数据")}, this) == 1)
        showRemoteRecord();
}

// ---------------------------------------------------------------------------
// Remote servers

void BmccFrm::LoadServerTree()
{
    m_tree->clear();
    databaseEntries.clear();
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QList<ServerEntry> entries;
    ServerList list(conn);
    if (!list.readAll(&entries)) {
        unexpectedError(list.errorText(), this);
        return;
    }
    databaseEntries = ServerList::databaseEntries(entries);
    int k = 0;
    for (const ServerEntry &e : entries) {
        auto *root = new QTreeWidgetItem(m_tree, {e.name});
        root->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
        for (const QString &db : ServerList::databaseNames(e.databases)) {
            auto *child = new QTreeWidgetItem(root, {db});
            child->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            child->setData(0, Qt::UserRole, k++);
        }
        root->setExpanded(true);
    }
}

void BmccFrm::nodeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QTreeWidgetItem *item = modTree::GetNodeHandle(m_tree, node);
    QTreeWidgetItem *parent = modTree::GetParentItem(m_tree, item);
    if (!parent) {
        m_text2->setText(QStringLiteral("[无]--") + node->text(0));
        selectedServer = RemoteServer();
        return;
    }
    m_text2->setText(QStringLiteral("[") + node->text(0) + QStringLiteral("]--") + parent->text(0));
    const int tag = node->data(0, Qt::UserRole).toInt();
    if (tag >= 0 && tag < databaseEntries.size())
        selectedServer = databaseEntries.at(tag);
    selectedServer.name = parent->text(0);
    m_text1->setFocus();
}

void BmccFrm::formatGrid1()
{
    m_moreHits = false;
    m_grid->clearContents();
    m_grid->setRowCount(1);
    FormatGrid();
}

void BmccFrm::noRemoteHits(bool tell)
{
    formatGrid1();
    m_grid->setCurrentCell(0, cId);
    rowClicked();
    m_command1[1]->setEnabled(true);
    m_command1[2]->setEnabled(false);
    m_command1[1]->setFocus();
    if (tell)
        info(this, QStringLiteral("没有查到符合条件的数据！"));
}

void BmccFrm::showRemoteHits(const QList<RemoteHit> &hits)
{
    m_moreHits = false;
    FormatGrid();
    m_grid->setRowCount(int(hits.size()));
    for (int r = 0; r < hits.size(); ++r) {
        const RemoteHit &h = hits.at(r);
        // A record the server did not give: its note where the title
        // stands, red, and no record.
        const QStringList cells{h.rendered, QStringLiteral("0"), h.hasRecord() ? h.title : h.note(), h.isbn,
                                kRemotePlace};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (c <= cId)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
        m_grid->item(r, cItype)->setData(kSyntaxRole, h.syntax);
        if (!h.hasRecord()) {
            m_grid->item(r, cBookname)->setForeground(Qt::red);
            m_grid->item(r, cBookname)->setData(kNoRecordRole, true);
        }
    }
    if (QTableWidgetItem *first = m_grid->item(0, cItype))
        first->setBackground(QColor(255, 255, 192));
    m_grid->setCurrentCell(0, cId);
    rowClicked();
    m_command1[1]->setEnabled(true);
    m_command1[2]->setEnabled(true);
}

void BmccFrm::showRemoteOutcome(const RemoteOutcome &out, bool emptyOnFailure)
{
    const QString missing = remotesearch::missingRecordsMessage(out.hits);
    switch (out.kind) {
    case RemoteOutcome::Kind::Hits:
        showRemoteHits(out.hits);
        break;
    case RemoteOutcome::Kind::NoHits:
        noRemoteHits(true);
        break;
    default:
        // Records fetched before a failure stay in the grid.
        if (!out.hits.isEmpty())
            showRemoteHits(out.hits);
        else if (emptyOnFailure)
            noRemoteHits(false);
        info(this, out.message);
        break;
    }
    if (!missing.isEmpty())
        info(this, missing);
}

void BmccFrm::Test(const QString &query, const QString &host, const QString &port, const QString &database,
                   const QString &user, const QString &password)
{
    RemoteOutcome out;
    {
        WaitCursor wait;
        out = remotesearch::search(RemoteServer{QString(), database, host, port, user, password}, query,
                                   m_text3->text(), remotesearch::searchFailurePrefix());
    }
    showRemoteOutcome(out, false);
}

void BmccFrm::qvTest(const QString &query)
{
    formatGrid1();
    m_command1[1]->setEnabled(true);
    m_command1[2]->setEnabled(false);
    m_command1[1]->setFocus();
    RemoteOutcome out;
    {
        WaitCursor wait;
        out = m_searchChain->search(query, m_text3->text());
    }
    showRemoteOutcome(out, true);
}

void BmccFrm::testConnection()
{
    if (isBuiltInHost(selectedServer.host))
        qvTestConnect(remotesearch::testQuery());
    else
        TestConnect();
}

void BmccFrm::TestConnect()
{
    if (selectedServer.host.isEmpty()) {
        info(this, QStringLiteral("没有选择远程数据库！请选择后重新测试！"));
        return;
    }
    RemoteOutcome out;
    {
        WaitCursor wait;
        out = remotesearch::test(selectedServer, remotesearch::testQuery());
    }
    info(this, out.kind == RemoteOutcome::Kind::Hits ? QStringLiteral("远程服务器测试连接成功！请保存参数！\r\n")
                                                     : out.message);
}

void BmccFrm::qvTestConnect(const QString &query)
{
    RemoteOutcome out;
    {
        WaitCursor wait;
        out = m_testChain->test(query);
    }
    info(this, out.kind == RemoteOutcome::Kind::Hits ? QStringLiteral("远程服务器测试连接成功！\r\n") : out.message);
}

// ---------------------------------------------------------------------------
// Hand-overs

void BmccFrm::applyFill(const TitleFormFill &fill)
{
    BMmangerfrm *form = titleForm();
    if (!form)
        return;
    for (auto it = fill.fields.cbegin(); it != fill.fields.cend(); ++it) {
        if (QLineEdit *e = form->txtZSK(it.key()))
            e->setText(it.value());
    }
    for (auto it = fill.combos.cbegin(); it != fill.combos.cend(); ++it) {
        if (QComboBox *c = form->Combo2(it.key()))
            c->setCurrentText(it.value());
    }
    if (fill.mark)
        form->showMark(*fill.mark);
    if (fill.clearMarkText)
        form->Text2()->clear();
    CopyRow copy;
    copy.lendable = QStringLiteral("是");
    copy.status = QStringLiteral("库本");
    form->setCopies({copy});
    form->grid_Fix();
    form->grid_Width();
    form->doStatus = fill.doStatus;
    if (fill.nowZskid)
        form->nowZSKID = *fill.nowZskid;
}

bool BmccFrm::fillFailed(TitleFormFiller::Result result, const QString &error, int zskid)
{
    if (result == TitleFormFiller::Result::Filled)
        return false;
    if (result == TitleFormFiller::Result::NotFound)
        msgBox(QStringLiteral("控制号%1并不存在,取消该操作.").arg(zskid), MsgButtons::Ok, MsgIcon::Warning, kTitle,
               this);
    else
        info(this, QStringLiteral("出现错误！详细信息如下：\r\n") + error);
    return true;
}

void BmccFrm::FillBlank(bool byTitle, const QString &text)
{
    const QDate today = SubLib::GetServerDate().date();
    accept();
    applyFill(TitleFormFiller::blank(byTitle, text, gOperatorName, today));
}

bool BmccFrm::FillFromRemote(const QString &rendered, const QString &syntax)
{
    const zoom::RenderedFields fields = zoom::renderedFields(rendered);
    const zoom::RecordFormat format = zoom::recordFormat(fields);
    if (format == zoom::RecordFormat::NotMarc) {
        info(this, QStringLiteral("这条远程记录不是MARC记录（记录格式：%1），不能套录。")
                       .arg(zoom::formatName(format, syntax)));
        return false;
    }
    // The conversion checks the rendered text and refuses what is no record.
    const QString record = zoom::RenderedToIso2709(rendered);
    if (record.isEmpty())
        return false;
    QStringList documentTypes;
    if (BMmangerfrm *form = titleForm())
        for (int i = 0; form->Combo2(0) && i < form->Combo2(0)->count(); ++i)
            documentTypes << form->Combo2(0)->itemText(i);
    const QDate today = SubLib::GetServerDate().date();
    applyFill(format == zoom::RecordFormat::Marc21
                  ? TitleFormFiller::fromMarc21(zoom::marc21Values(fields), gOperatorName, today, documentTypes)
                  : TitleFormFiller::fromRemote(record, gOperatorName, today, documentTypes));
    return true;
}

bool BmccFrm::fillFromDatabase(int zskid, const DatabaseFill &read)
{
    Connection conn;
    if (!conn.open(gConnectionString)) {
        fillFailed(TitleFormFiller::Result::Failed, conn.errorText(), zskid);
        return false;
    }
    TitleFormFiller filler(conn);
    TitleFormFill fill;
    if (fillFailed(read(filler, &fill), filler.errorText(), zskid))
        return false;
    applyFill(fill);
    return true;
}

bool BmccFrm::FillFromLocal(int source, int zskid)
{
    return fillFromDatabase(zskid, [source, zskid](TitleFormFiller &filler, TitleFormFill *fill) {
        return filler.fromLocal(source, zskid, gOperatorName, SubLib::GetServerDate().date(), fill);
    });
}

bool BmccFrm::FillForCopies(int zskid)
{
    return fillFromDatabase(zskid, [zskid](TitleFormFiller &filler, TitleFormFill *fill) {
        return filler.forCopies(zskid, fill);
    });
}

bool BmccFrm::FillForVolume(int zskid)
{
    return fillFromDatabase(zskid, [zskid](TitleFormFiller &filler, TitleFormFill *fill) {
        return filler.forVolume(zskid, gOperatorName, fill);
    });
}

void BmccFrm::handedOver(int focusField)
{
    accept();
    if (BMmangerfrm *form = titleForm()) {
        form->showCopyPanel(true);
        if (QLineEdit *e = form->txtZSK(focusField))
            e->setFocus();
    }
}

void BmccFrm::newTitle()
{
    FillBlank(m_options[1]->isChecked(), m_text1->text());
    handedOver(2);
}

void BmccFrm::copyTitle()
{
    const int row = m_grid->currentRow();
    if (row >= 0 && m_grid->item(row, cBookname) && m_grid->item(row, cBookname)->data(kNoRecordRole).toBool()) {
        info(this, cell(row, cBookname) + QStringLiteral("\r\n这一行没有记录，不能套录。"));
        return;
    }
    if (row < 0 || cell(row, cItype).isEmpty())
        return;
    if (isRemoteRow(row)) {
        if (FillFromRemote(cell(row, cItype), m_grid->item(row, cItype)->data(kSyntaxRole).toString()))
            handedOver(19);
        return;
    }
    if (FillFromLocal(leadingNumber(cell(row, cItype)), leadingNumber(cell(row, cId))))
        handedOver(19);
}

void BmccFrm::addCopies()
{
    const int row = m_grid->currentRow();
    if (row < 0 || cell(row, cItype).isEmpty())
        return;
    if (FillForCopies(leadingNumber(cell(row, cId))))
        handedOver(19);
}

void BmccFrm::nextVolume()
{
    const int row = m_grid->currentRow();
    if (row < 0 || cell(row, cBookname).isEmpty())
        return;
    if (FillForVolume(leadingNumber(cell(row, cId))))
        handedOver(19);
}

// ---------------------------------------------------------------------------

void registerPreCataloguingSearch()
{
    catForms().registerForm(QStringLiteral("BmccFrm"), [](QWidget *parent, int) -> QWidget * {
        auto *form = qobject_cast<BMmangerfrm *>(parent);
        return new BmccFrm(form ? form : BMmangerfrm::instance(), parent);
    });
}

} // namespace korvel
