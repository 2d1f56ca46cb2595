#include "circulation/reservations/ui/frmfindbook.h"

#include "circulation/reservations/titlelookup.h"
#include "circulation/reservations/ui/resgrid.h"
#include "common/ui/listtools.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::TitleLayout;
using circulation::TitleLookup;
using gridformat::px;

FrmFindBook::FrmFindBook(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFindBook"));
    setWindowTitle(QStringLiteral("图书资料查询"));
    const resgrid::TitleSearch search =
        resgrid::makeTitleSearch(this, this, [this](const QString &text) { searchTitles(text); });
    auto *quit = new QPushButton(QStringLiteral("退出( &Q)"), this);
    quit->setObjectName(QStringLiteral("Command1"));

    auto *titles = new QGroupBox(QStringLiteral("查找到如下种图书"), this);
    titles->setObjectName(QStringLiteral("Frame2"));
    m_titles = resgrid::makeGrid(titles, QStringLiteral("Grid1"));
    m_titles->setFixedSize(px(6255), px(5055));
    (new QVBoxLayout(titles))->addWidget(m_titles);
    auto *copies = new QGroupBox(QStringLiteral("某种图书的书册信息"), this);
    copies->setObjectName(QStringLiteral("Frame3"));
    m_copies = resgrid::makeGrid(copies, QStringLiteral("Grid2"));
    m_copies->setFixedSize(px(3735), px(4215));
    (new QVBoxLayout(copies))->addWidget(m_copies);
    auto *countLabel = new QLabel(QStringLiteral("满足条件的图书种数："), this);
    countLabel->setObjectName(QStringLiteral("Label1_1"));
    QFont bold = resgrid::songti(10.5);
    bold.setBold(true);
    countLabel->setFont(bold);
    countLabel->setStyleSheet(QStringLiteral("color: rgb(0, 128, 128);"));
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("labZhongShu"));
    m_count->setFont(resgrid::songti(10.5));
    m_count->setStyleSheet(QStringLiteral("color: red;"));

    auto *top = new QHBoxLayout;
    top->addWidget(search.label);
    top->addWidget(search.text, 1);
    top->addWidget(search.query);
    top->addWidget(search.advanced);
    top->addWidget(quit);
    auto *right = new QVBoxLayout;
    right->addWidget(copies);
    auto *count = new QHBoxLayout;
    count->addWidget(countLabel);
    count->addWidget(m_count, 1);
    right->addLayout(count);
    right->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(titles);
    body->addLayout(right);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(body);
    setFixedSize(px(10875), px(6195));

    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_titles, &QTableWidget::cellClicked, this, &FrmFindBook::Grid1_Click);

    clearTitleGrid();
    clearCopyGrid();
}

void FrmFindBook::clearTitleGrid()
{
    resgrid::clearGrid(m_titles, resgrid::fullTitles());
}

void FrmFindBook::clearCopyGrid()
{
    resgrid::clearGrid(m_copies, resgrid::copies());
}

void FrmFindBook::searchTitles(const QString &text)
{
    WaitCursor busy;
    QList<QStringList> rows;
    const QString error = resgrid::readWith<TitleLookup>(
        [&](TitleLookup &lookup) { return lookup.searchTitles(text, TitleLayout::Full, &rows); });
    if (!error.isEmpty()) {
        busy.release();
        resgrid::showError(error, this);
        return;
    }
    showTitles(rows);
}

void FrmFindBook::loadData(const SqlWhere &where, const QString &orderby)
{
    QList<QStringList> rows;
    const QString error =
        resgrid::readWith<TitleLookup>([&](TitleLookup &lookup) { return lookup.loadData(where, orderby, &rows); });
    if (!error.isEmpty()) {
        resgrid::showError(error, this);
        return;
    }
    showTitles(rows);
}

void FrmFindBook::showTitles(const QList<QStringList> &rows)
{
    if (rows.isEmpty()) {
        clearTitleGrid();
        clearCopyGrid();
        m_count->setText(QStringLiteral("0"));
        return;
    }
    resgrid::fillGrid(m_titles, resgrid::fullTitles(), rows);
    Grid1_Click();
    m_count->setText(QString::number(rows.size()));
    m_count->repaint();
}

void FrmFindBook::Grid1_Click()
{
    const int row = m_titles->currentRow();
    resgrid::selectRow(m_titles, row);
    if (cellText(m_titles, row, 0).isEmpty()) {
        clearCopyGrid();
        return;
    }
    if (const qint64 id = resgrid::idOf(m_titles, row))
        loadCopies(id);
}

void FrmFindBook::loadCopies(qint64 titleId)
{
    QList<QStringList> rows;
    const QString error =
        resgrid::readWith<TitleLookup>([&](TitleLookup &lookup) { return lookup.loadCopies(titleId, &rows); });
    if (!error.isEmpty()) {
        resgrid::showError(error, this);
        return;
    }
    if (rows.isEmpty())
        clearCopyGrid();
    else
        resgrid::fillGrid(m_copies, resgrid::copies(), rows);
}

} // namespace korvel
