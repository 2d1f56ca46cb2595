#include "circulation/reservations/ui/frmgoodbook.h"

#include "circulation/reservations/reservations.h"
#include "circulation/reservations/titlelookup.h"
#include "circulation/reservations/ui/resgrid.h"
#include "common/ui/listtools.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <tuple>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::Reservations;
using circulation::TitleLayout;
using circulation::TitleLookup;
using gridformat::px;

QPointer<QWidget> FrmGoodBook::m_lastReport;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kListFormat = QStringLiteral("^控制ID|^索书号|<正题名|ISBN");
const resgrid::GridLayout kList{kListFormat, kListFormat,
                                {0, gridformat::kCallNumberTwips, 1600, gridformat::kIsbnTwips}};

resgrid::GridLayout results()
{
    return resgrid::fullTitles(1600, 820);
}

void tell(const QString &text, QWidget *parent)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);
}

bool ask(const QString &text, QWidget *parent)
{
    return msgBox(text, MsgButtons::YesNo, MsgIcon::Information, kPrompt, parent) == MsgResult::Yes;
}

} // namespace

FrmGoodBook::FrmGoodBook(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGoodBook"));
    setWindowTitle(QStringLiteral("好书推荐打印"));
    const resgrid::TitleSearch search =
        resgrid::makeTitleSearch(this, this, [this](const QString &text) { searchTitles(text); });
    auto *quit = new QPushButton(QStringLiteral("退出(&Q)"), this);
    quit->setObjectName(QStringLiteral("Command1"));
    auto *paper = new QLabel(QStringLiteral("好书推荐报表，【A4,横向(宽行)打印】"), this);
    paper->setObjectName(QStringLiteral("Label1_1"));
    QFont bold = resgrid::songti(10.5);
    bold.setBold(true);
    paper->setFont(bold);
    paper->setStyleSheet(QStringLiteral("color: rgb(0, 128, 128);"));
    const QString clickCaptions[] = {QStringLiteral("打印报表（&P）"), QStringLiteral("清除单条（&X）"),
                                     QStringLiteral("清除所有（&C）")};
    QPushButton *clicks[3];
    for (int i = 0; i < 3; ++i) {
        clicks[i] = new QPushButton(clickCaptions[i], this);
        clicks[i]->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        connect(clicks[i], &QPushButton::clicked, this, [this, i] { cmdClick_Click(i); });
    }
    auto *found = new QGroupBox(QStringLiteral("查找到的图书"), this);
    found->setObjectName(QStringLiteral("Frame2"));
    m_titles = resgrid::makeGrid(found, QStringLiteral("Grid1"));
    m_titles->setFixedSize(px(4935), px(4815));
    (new QVBoxLayout(found))->addWidget(m_titles);
    auto *listed = new QGroupBox(QStringLiteral("作为好书推荐的图书"), this);
    listed->setObjectName(QStringLiteral("Frame3"));
    m_list = resgrid::makeGrid(listed, QStringLiteral("Grid2"));
    m_list->setFixedSize(px(4215), px(4815));
    (new QVBoxLayout(listed))->addWidget(m_list);
    auto *addSelected = new QPushButton(QStringLiteral("> (&S)"), this);
    addSelected->setObjectName(QStringLiteral("cmdAdd_1"));
    addSelected->setToolTip(QStringLiteral("将选择的加入到好书列表"));
    auto *addAll = new QPushButton(QStringLiteral(">> (&L)"), this);
    addAll->setObjectName(QStringLiteral("cmdAdd_0"));
    addAll->setToolTip(QStringLiteral("全部加入到好书列表"));
    connect(addSelected, &QPushButton::clicked, this, [this] { cmdAdd_Click(1); });
    connect(addAll, &QPushButton::clicked, this, [this] { cmdAdd_Click(0); });
    auto downward = [this, &bold](const QString &text, const char *name) {
        auto *l = new QLabel(text.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char('\n')), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(bold);
        l->setForegroundRole(QPalette::Highlight);
        return l;
    };

    auto *top = new QGridLayout;
    top->addWidget(search.label, 0, 0);
    top->addWidget(search.text, 0, 1, 1, 3);
    top->addWidget(search.query, 1, 1);
    top->addWidget(search.advanced, 1, 2);
    top->addWidget(quit, 1, 3);
    top->addWidget(paper, 0, 4, 1, 3);
    for (int i = 0; i < 3; ++i)
        top->addWidget(clicks[i], 1, 4 + i);
    auto *middle = new QVBoxLayout;
    middle->addWidget(addSelected);
    middle->addWidget(addAll);
    auto *texts = new QHBoxLayout;
    texts->addWidget(downward(QStringLiteral("可以将多次查询的结果添加到"), "Label1_2"));
    texts->addWidget(downward(QStringLiteral("好书列表，然后一次打印"), "Label1_3"));
    middle->addLayout(texts);
    middle->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(found);
    body->addLayout(middle);
    body->addWidget(listed);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(body);
    setFixedSize(px(10830), px(6375));

    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    clearTitleGrid();
    clearGoodBookList();
}

void FrmGoodBook::clearTitleGrid()
{
    resgrid::clearGrid(m_titles, results());
}

void FrmGoodBook::clearGoodBookList()
{
    resgrid::clearGrid(m_list, kList);
}

void FrmGoodBook::searchTitles(const QString &text)
{
    WaitCursor busy;
    QList<QStringList> rows;
    const QString error = resgrid::readWith<TitleLookup>(
        [&](TitleLookup &lookup) { return lookup.searchTitles(text, TitleLayout::Full, &rows); });
    busy.release();
    showTitles(error, rows);
}

void FrmGoodBook::loadData(const SqlWhere &where, const QString &orderby)
{
    QList<QStringList> rows;
    showTitles(resgrid::readWith<TitleLookup>(
                   [&](TitleLookup &lookup) { return lookup.loadData(where, orderby, &rows); }),
               rows);
}

void FrmGoodBook::showTitles(const QString &error, const QList<QStringList> &rows)
{
    if (!error.isEmpty())
        resgrid::showError(error, this);
    else if (rows.isEmpty())
        clearTitleGrid();
    else
        resgrid::fillGrid(m_titles, results(), rows);
}

void FrmGoodBook::cmdAdd_Click(int index)
{
    const int current = m_titles->currentRow();
    if (cellText(m_titles, current, 2).isEmpty())
        return;
    int first = 0;
    int last = m_titles->rowCount() - 1;
    if (index == 1) {
        std::tie(first, last) = selectedRowSpan(m_titles, current);
    }
    const bool listEmpty = cellText(m_list, 0, 2).isEmpty();
    for (int row = first; row <= last; ++row) {
        for (int entry = 0; !listEmpty && entry < m_list->rowCount(); ++entry) {
            if (cellText(m_titles, row, 0) == cellText(m_list, entry, 0)) {
                tell(QStringLiteral("选择的图书中的某些图书已经加入到好书列表！\r\n请重新选择图书！"), this);
                return;
            }
        }
    }
    int target = listEmpty ? 0 : m_list->rowCount();
    for (int row = first; row <= last; ++row, ++target) {
        if (target >= m_list->rowCount())
            m_list->setRowCount(target + 1);
        for (int c = 0; c < 4; ++c)
            m_list->setItem(target, c, new QTableWidgetItem(cellText(m_titles, row, c)));
    }
}

void FrmGoodBook::cmdClick_Click(int index)
{
    switch (index) {
    case 0:
        printList();
        break;
    case 1:
        removeEntry();
        break;
    case 2:
        if (ask(QStringLiteral("确实要清除好书列表吗？"), this))
            clearGoodBookList();
        break;
    }
}

void FrmGoodBook::removeEntry()
{
    const int row = m_list->currentRow();
    if (cellText(m_list, row, 2).isEmpty())
        return;
    if (!ask(QStringLiteral("确实要清除当前选定的图书吗？"), this))
        return;
    if (m_list->rowCount() == 1) {
        for (int c = 0; c < 4; ++c)
            m_list->setItem(0, c, new QTableWidgetItem());
    } else {
        m_list->removeRow(row);
    }
    m_list->viewport()->update();
}

void FrmGoodBook::printList()
{
    if (cellText(m_list, 0, 2).isEmpty()) {
        tell(QStringLiteral("请先添加好书列表！"), this);
        return;
    }
    if (!ask(QStringLiteral("确实要确实要打印添加的好书列表吗？"), this))
        return;
    QList<qint64> ids;
    for (int row = 0; row < m_list->rowCount(); ++row)
        ids << cellText(m_list, row, 0).toLongLong();
    ReportData data;
    if (!resgrid::readLandscapeReport(
            this, [&](Reservations &r, ReportData *rows) { return r.goodBookRows(ids, rows); }, &data))
        return;
    m_lastReport = showReportPreview(parentWidget(), Reservations::goodBookReport(), std::move(data));
    close();
}

} // namespace korvel
