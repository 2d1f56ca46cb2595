#include "cataloguing/workstation/ui/bmfindfrm.h"

#include "cataloguing/workstation/titlefinder.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/isbnentry.h"
#include "cataloguing/workstation/ui/titlecard.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/lazyrowsmodel.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace korvel {

namespace {
const QString kTitle = QStringLiteral("操作提示");
const QString kFormat = QStringLiteral("^控制号|<书  名|^ISBN");

// The search a list shows: what it reads on after its first batch.
struct Search {
    TitleFinder::By by;
    QString text;
    qint64 last = TitleFinder::kBeforeFirst;  // the id read last
    TitleFinder::Rest rest;
};

LazyRowsModel::Row rowOf(const FoundTitle &t)
{
    return {t.id, t.title, t.isbn};
}

} // namespace

BMfindfrm::BMfindfrm(BMmangerfrm *titleForm, QWidget *parent)
    : QDialog(parent ? parent : titleForm), m_titleForm(titleForm)
{
    setObjectName(QStringLiteral("BMfindfrm"));
    setWindowTitle(QStringLiteral("图书编目查询"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_rows = new LazyRowsModel(this);
    m_rows->setHeaders(gridformat::headersOf(kFormat));
    m_rows->setBlankRowWhenEmpty(true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // The view asks for the next batch when it is scrolled to its last row.
    connect(m_grid, &QTableView::doubleClicked, this, &BMfindfrm::showTitle);
    connect(m_rows, &LazyRowsModel::readFailed, this, &BMfindfrm::showError);

    auto *query = new QPushButton(QStringLiteral("&F  查询"), this);
    query->setObjectName(QStringLiteral("cmdQuery"));
    auto *show = new QPushButton(QStringLiteral("&M  显示"), this);
    show->setObjectName(QStringLiteral("Command1_1"));
    auto *card = new QPushButton(QStringLiteral("&K  卡片"), this);
    card->setObjectName(QStringLiteral("Command1_2"));
    auto *close = new QPushButton(QStringLiteral("&Q  关闭"), this);
    close->setObjectName(QStringLiteral("Command1_0"));
    for (QPushButton *b : {query, show, card, close})
        b->setAutoDefault(false);
    connect(query, &QPushButton::clicked, this, &BMfindfrm::FindTitles);
    connect(show, &QPushButton::clicked, this, &BMfindfrm::showTitle);
    connect(card, &QPushButton::clicked, this, &BMfindfrm::showCard);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *frame = new QGroupBox(QStringLiteral("查询方式、条件"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *frameRow = new QHBoxLayout(frame);
    const QStringList captions{QStringLiteral("ISBN(&1)"), QStringLiteral("书  名(&2)"),
                               QStringLiteral("丛书名(&3)"), QStringLiteral("作者名(&4)")};
    for (int i = 0; i < 4; ++i) {
        auto *o = new QRadioButton(captions[i], frame);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        connect(o, &QRadioButton::clicked, this, [this] { m_text->setFocus(); });
        m_options << o;
        frameRow->addWidget(o);
    }
    m_options[0]->setChecked(true);
    auto *label = new QLabel(QStringLiteral("查找条件"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    m_text = new QLineEdit(frame);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->installEventFilter(this);
    frameRow->addWidget(label);
    frameRow->addWidget(m_text, 1);
    frameRow->addWidget(query);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(show);
    buttons->addWidget(card);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(frame);

    FormatGrid();
    resize(640, 420);
}

void BMfindfrm::FormatGrid()
{
    gridformat::applyFormat(m_grid, kFormat);
    grid_Width();
}

void BMfindfrm::grid_Width()
{
    // The ISBN column shows a hyphenated ISBN-13 in full.
    gridformat::applyWidths(m_grid, {1200, 0, 2000}, 1);
}

void BMfindfrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    QTimer::singleShot(0, this, &BMfindfrm::grid_Width);
}

bool BMfindfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FindTitles();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_text, &QLineEdit::selectAll);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BMfindfrm::FindTitles()
{
    QString text = m_text->text();
    if (text.isEmpty()) {
        m_text->setFocus();
        return;
    }
    TitleFinder::By by = TitleFinder::By::Isbn;
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options[i]->isChecked())
            by = TitleFinder::By(i);
    }
    if (by == TitleFinder::By::Isbn) {
        if (!takeTypedIsbn(m_text, this)) {
            m_text->setFocus();
            return;
        }
        text = m_text->text();
    }
    // Each batch on a connection of its own, after the last title read.
    auto search = std::make_shared<Search>(Search{by, text});
    LazyRowsModel::KeyedList list;
    list.onDemand = true;
    list.readKeys = [search](int n, std::vector<qint64> *ids, std::vector<LazyRowsModel::Row> *rows, bool *atEnd,
                             QString *error) {
        const WaitCursor wait;
        Connection conn;
        TitleFinder finder(conn);
        QList<FoundTitle> found;
        if (!conn.open(gConnectionString) || !finder.findAfter(search->by, search->text, search->last, n, &found, &search->rest)) {
            *error = conn.isOpen() ? finder.errorText() : conn.errorText();
            return false;
        }
        for (const FoundTitle &t : std::as_const(found)) {
            ids->push_back(t.id.toLongLong());
            rows->push_back(rowOf(t));
        }
        if (!found.isEmpty())
            search->last = found.last().id.toLongLong();
        *atEnd = found.size() < n;
        return true;
    };
    // A page scrolled back to after the list dropped it.
    list.readRows = [](const qint64 *ids, int count, std::vector<LazyRowsModel::Row> *rows, QString *error) {
        Connection conn;
        TitleFinder finder(conn);
        QList<FoundTitle> found;
        if (!conn.open(gConnectionString) || !finder.titles(ids, count, &found)) {
            *error = conn.isOpen() ? finder.errorText() : conn.errorText();
            return false;
        }
        for (const FoundTitle &t : std::as_const(found))
            rows->push_back(rowOf(t));
        return true;
    };
    list.unreadRow = [](qint64 id) { return LazyRowsModel::Row{QString::number(id)}; };
    if (!m_rows->startKeyed(std::move(list), TitleFinder::kBatch, TitleFinder::kBatch)) {
        showError(m_rows->errorText());
        return;
    }
    FormatGrid();
    m_grid->setCurrentIndex(m_rows->index(0, 0));
    m_grid->setFocus();
}

void BMfindfrm::moreTitles()
{
    if (m_rows->canFetchMore(QModelIndex()))
        m_rows->fetchMore(QModelIndex());
    grid_Width();
}

void BMfindfrm::showError(const QString &error)
{
    msgBox(QStringLiteral("出现错误！详细信息如下：\r\n") + error, MsgButtons::Ok, MsgIcon::Information, kTitle, this);
}

qint64 BMfindfrm::currentId() const
{
    return m_rows->keyAt(qMax(0, m_grid->currentIndex().row()));
}

void BMfindfrm::showTitle()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    BMmangerfrm *form = m_titleForm ? m_titleForm.data() : BMmangerfrm::instance();
    if (form) {
        form->iFindZskid = int(id);
        form->cmdMove(4);
    }
    accept();
}

void BMfindfrm::showCard()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    showTitleCard(this, int(id), QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致!"));
}

} // namespace korvel
