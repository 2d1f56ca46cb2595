#include "common/ui/fenleihelp.h"
#include "common/classtable.h"
#include "common/ui/uiseam.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kCaption = QStringLiteral("《中国图书馆分类法》（第四版）");
// Column 1 widths in twips, at 15 twips per pixel.
constexpr int kMainWidth = 4100 / 15;
constexpr int kSecondWidth = 6800 / 15;

QTableWidget *makeGrid(const QString &name, int width, QWidget *parent)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setMinimumWidth(width + 24);
    g->setMinimumHeight(360);
    return g;
}
} // namespace

fenleihelp::fenleihelp(QWidget *parent, const QString &path)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_path(path.isEmpty() ? ClassTable::defaultPath() : path)
{
    setObjectName(QStringLiteral("fenleihelp"));
    setWindowTitle(kCaption);

    auto *heading = new QLabel(kCaption, this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 8);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    m_grid1 = makeGrid(QStringLiteral("Grid1"), kMainWidth, this);
    m_grid2 = makeGrid(QStringLiteral("Grid2"), kSecondWidth, this);
    auto *grids = new QGridLayout;
    grids->addWidget(new QLabel(QStringLiteral("二十二大类目"), this), 0, 0);
    grids->addWidget(new QLabel(QStringLiteral("相应类目二级以上简表"), this), 0, 1);
    grids->addWidget(m_grid1, 1, 0);
    grids->addWidget(m_grid2, 1, 1);
    auto *all = new QVBoxLayout(this);
    all->addWidget(heading);
    all->addLayout(grids);
    setFixedSize(sizeHint());

    connect(m_grid1, &QTableWidget::cellClicked, this, [this](int row) { chooseMainClass(row); });
    connect(m_grid2, &QTableWidget::cellClicked, this, [this](int row) { m_grid2->selectRow(row); });

    clearGrid(m_grid1, kMainWidth);
    clearGrid(m_grid2, kSecondWidth);
    if (!fileThere())
        return;
    const auto lines = ClassTable::readLines(m_path);
    if (!lines)
        return;
    const QStringList main = ClassTable::mainClasses(*lines);
    for (const QString &line : main)
        addLine(m_grid1, line);
    chooseMainClass(0);
}

void fenleihelp::keyPressEvent(QKeyEvent *event)
{
    // The grids pass Esc on to the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool fenleihelp::fileThere()
{
    if (QFileInfo(m_path).isFile())
        return true;
    msgBox(ClassTable::missingFileMessage(m_path), MsgButtons::Ok, MsgIcon::Information,
           QStringLiteral("操作提示"), this);
    return false;
}

void fenleihelp::clearGrid(QTableWidget *grid, int width)
{
    grid->clearContents();
    grid->setColumnCount(2);
    grid->setRowCount(1);
    grid->setColumnHidden(0, true);
    grid->setColumnWidth(1, width);
    grid->setCurrentCell(0, 1);
    grid->setProperty("lines", 0);
}

// The first line fills the empty row that a cleared grid keeps; each further
// line adds a row. Column 0 holds the row's number.
void fenleihelp::addLine(QTableWidget *grid, const QString &line)
{
    const int n = grid->property("lines").toInt();
    if (n >= grid->rowCount())
        grid->setRowCount(n + 1);
    grid->setItem(n, 0, new QTableWidgetItem(QString::number(n)));
    grid->setItem(n, 1, new QTableWidgetItem(line));
    grid->setProperty("lines", n + 1);
}

void fenleihelp::chooseMainClass(int row)
{
    if (row < 0 || row >= m_grid1->rowCount())
        return;
    m_grid1->selectRow(row);
    clearGrid(m_grid2, kSecondWidth);
    const QTableWidgetItem *item = m_grid1->item(row, 1);
    const QChar letter = ClassTable::classLetter(item ? item->text() : QString());
    if (letter.isNull())
        return;
    if (!fileThere())
        return;
    const auto lines = ClassTable::readLines(m_path);
    if (!lines)
        return;
    const QStringList second = ClassTable::secondLevel(*lines, letter);
    for (const QString &line : second)
        addLine(m_grid2, line);
    m_grid2->setCurrentCell(0, 1);
}

} // namespace korvel
