#include "cataloguing/workstation/ui/bmfindfrm.h"

#include "cataloguing/workstation/titlefinder.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/isbnentry.h"
#include "cataloguing/workstation/ui/titlecard.h"
#include "common/database.h"
#include "common/globals.h"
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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kTitle = QStringLiteral("操作提示");

} // namespace

BMfindfrm::BMfindfrm(BMmangerfrm *titleForm, QWidget *parent)
    : QDialog(parent ? parent : titleForm), m_titleForm(titleForm)
{
    setObjectName(QStringLiteral("BMfindfrm"));
    setWindowTitle(QStringLiteral("图书编目查询"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_grid = new QTableWidget(1, 3, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &BMfindfrm::showTitle);
    gridformat::whenScrolledToEnd(m_grid, [this] { moreTitles(); });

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
    gridformat::applyFormat(m_grid, QStringLiteral("^控制号|<书  名|^ISBN"));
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
    QList<FoundTitle> found;
    m_rest = TitleFinder::Rest();
    if (!readTitles(by, text, TitleFinder::kBeforeFirst, &found))
        return;
    m_grid->clearContents();
    m_grid->setRowCount(qMax(1, int(found.size())));
    putTitles(0, found);
    m_by = by;
    m_searched = text;
    m_more = found.size() == TitleFinder::kBatch;
    FormatGrid();
    m_grid->setCurrentCell(0, 0);
    m_grid->setFocus();
}

void BMfindfrm::moreTitles()
{
    if (!m_more)
        return;
    m_more = false;
    const int rows = m_grid->rowCount();
    const QTableWidgetItem *last = m_grid->item(rows - 1, 0);
    if (!last)
        return;
    QList<FoundTitle> found;
    if (!readTitles(m_by, m_searched, last->text().toLongLong(), &found))
        return;
    m_grid->setRowCount(rows + int(found.size()));
    putTitles(rows, found);
    m_more = found.size() == TitleFinder::kBatch;
    grid_Width();
}

bool BMfindfrm::readTitles(TitleFinder::By by, const QString &text, qint64 after, QList<FoundTitle> *found)
{
    WaitCursor wait;
    Connection conn;
    TitleFinder finder(conn);
    if (!conn.open(gConnectionString) || !finder.findAfter(by, text, after, TitleFinder::kBatch, found, &m_rest)) {
        msgBox(QStringLiteral("出现错误！详细信息如下：\r\n") + (conn.isOpen() ? finder.errorText() : conn.errorText()),
               MsgButtons::Ok, MsgIcon::Information, kTitle, this);
        return false;
    }
    return true;
}

void BMfindfrm::putTitles(int row, const QList<FoundTitle> &titles)
{
    for (int r = 0; r < titles.size(); ++r) {
        m_grid->setItem(row + r, 0, new QTableWidgetItem(titles[r].id));
        m_grid->setItem(row + r, 1, new QTableWidgetItem(titles[r].title));
        m_grid->setItem(row + r, 2, new QTableWidgetItem(titles[r].isbn));
    }
}

void BMfindfrm::showTitle()
{
    const int row = qMax(0, m_grid->currentRow());
    const QTableWidgetItem *item = m_grid->item(row, 0);
    const QString id = item ? item->text().trimmed() : QString();
    if (id.isEmpty())
        return;
    BMmangerfrm *form = m_titleForm ? m_titleForm.data() : BMmangerfrm::instance();
    if (form) {
        form->iFindZskid = id.toInt();
        form->cmdMove(4);
    }
    accept();
}

void BMfindfrm::showCard()
{
    const int row = qMax(0, m_grid->currentRow());
    const QTableWidgetItem *item = m_grid->item(row, 0);
    bool numeric = false;
    const int id = item ? item->text().trimmed().toInt(&numeric) : 0;
    if (!numeric)
        return;
    showTitleCard(this, id, QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致!"));
}

} // namespace korvel
