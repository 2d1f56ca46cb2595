#include "cataloguing/printing/ui/frmzskfltj.h"
#include "cataloguing/printing/ui/frmzskflprint.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ownername.h"
#include "common/ui/ctooltip.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

namespace {

using gridformat::px;
const QString kPrompt = QStringLiteral("操作提示");
const QString kFrameCaption = QStringLiteral("分类统计结果");
const int kWidths[] = {900, 950, 950, 1300, 1200, 1200, 1200, 1200};
const QColor kCurrentCell(192, 192, 255);

void tell(const QString &text, QWidget *parent)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);
}

} // namespace

FrmZSKfltj::FrmZSKfltj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZSKfltj"));
    setWindowTitle(QStringLiteral("图书馆馆藏分类统计"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(px(11550), px(7020));

    auto *side = new QVBoxLayout;
    m_newSelect = new QPushButton(QStringLiteral("开始统计( &N )"), this);
    m_newSelect->setObjectName(QStringLiteral("cmdNewSelect"));
    side->addWidget(m_newSelect);
    const QString captions[] = {QStringLiteral("图书库存册数："), QStringLiteral("读者总人数："),
                                QStringLiteral("图书保障率：")};
    const QString names[] = {QStringLiteral("labBookCount"), QStringLiteral("labReaderCount"),
                             QStringLiteral("labBookBaoZhang")};
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(captions[i], this);
        caption->setObjectName(QStringLiteral("Label1_%1").arg(i));
        side->addWidget(caption);
        m_values[i] = new QLabel(QStringLiteral("0"), this);
        m_values[i]->setObjectName(names[i]);
        m_values[i]->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192)"));
        m_values[i]->hide();
        side->addWidget(m_values[i]);
    }
    const QString buttons[] = {QStringLiteral("表格显示( &L )"), QStringLiteral("图饼显示( &T )"),
                               QStringLiteral("打印报表( &P )")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(buttons[i], this);
        b->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        b->setEnabled(false);
        m_buttons.append(b);
        side->addWidget(b);
    }
    side->addStretch(1);
    auto *quit = new QPushButton(QStringLiteral("退出( &Q )"), this);
    quit->setObjectName(QStringLiteral("cmdQuit"));
    side->addWidget(quit);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    m_frame = new QGroupBox(kFrameCaption, this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_grid = new QTableWidget(m_frame);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    auto *fl = new QVBoxLayout(m_frame);
    fl->addWidget(m_grid);

    auto *lay = new QHBoxLayout(this);
    lay->addLayout(side);
    lay->addWidget(m_frame, 1);

    connect(m_newSelect, &QPushButton::clicked, this, &FrmZSKfltj::newSelect);
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { tell(QStringLiteral("暂不提供该功能！"), this); });
    connect(m_buttons[2], &QPushButton::clicked, this, &FrmZSKfltj::printReport);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_grid, &QTableWidget::cellPressed, this, &FrmZSKfltj::gridPressed);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        if (QTableWidgetItem *old = m_grid->item(oldRow, oldCol))
            old->setBackground(QBrush());
        if (QTableWidgetItem *now = m_grid->item(row, col))
            now->setBackground(kCurrentCell);
    });

    InitGrid();
    m_tip = new cTooltip(this);
    m_tip->Create(this);
    m_tip->setMaxTipWidth(480);
    m_tip->setDelayTime(2, 20000);
    m_tip->AddTool(m_grid);
    m_tip->setToolText(m_grid, QString());
}

FrmZSKfltj::~FrmZSKfltj() = default;

void FrmZSKfltj::InitGrid()
{
    m_grid->clear();
    m_grid->setColumnCount(8);
    m_grid->setRowCount(1);
    m_grid->setHorizontalHeaderLabels(FrmZSKflPrint::headers());
    for (int c = 0; c < 8; ++c)
        m_grid->setColumnWidth(c, px(kWidths[c]));
    m_grid->setCurrentCell(0, 0);
}

void FrmZSKfltj::newSelect()
{
    m_frame->setTitle(QStringLiteral("正在统计,请稍候..............."));
    m_frame->repaint();
    InitGrid();
    Connection conn;
    QString error;
    std::optional<QList<ClassHoldingsRow>> rows;
    std::optional<HoldingsFigures> figures;
    if (!conn.open(gConnectionString))
        error = conn.errorText();
    else if ((rows = zskFenLeiTJ(conn, &error)))
        figures = holdingsFigures(conn, &error);
    conn.close();
    m_frame->setTitle(kFrameCaption);
    if (!figures) {
        tell(error, this);
        for (QPushButton *b : m_buttons)
            b->setEnabled(false);
        return;
    }
    m_rows = *rows;
    m_figures = *figures;
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const ClassHoldingsRow &row = m_rows[r];
        const QStringList values = FrmZSKflPrint::cells(row);
        for (int c = 0; c < values.size(); ++c) {
            auto *item = new QTableWidgetItem(values[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    for (QPushButton *b : m_buttons)
        b->setEnabled(true);
    m_grid->setCurrentCell(0, 0);
    m_grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 7), true);
    // Every run sets all three figures, zeros included.
    m_values[0]->setText(QString::number(m_figures.inStock));
    m_values[1]->setText(QString::number(m_figures.readers));
    m_values[2]->setText(m_figures.rateText());
    for (QLabel *l : m_values) {
        l->adjustSize();
        l->show();
    }
}

FrmZSKflPrint FrmZSKfltj::page() const
{
    FrmZSKflPrint p;
    p.title = gOwnerName + QStringLiteral("馆藏分类统计报表");
    p.books = m_values[0]->text() + QStringLiteral("册");
    p.readers = m_values[1]->text() + QStringLiteral("位");
    p.rate = m_values[2]->text();
    p.inStock = m_figures.inStock;
    p.rows = m_rows;
    return p;
}

void FrmZSKfltj::printReport()
{
    tell(QStringLiteral("请将打印机设置为【A4--纵向打印】\r\n设置正确后点击确定按钮！"), this);
    FrmZSKflPrint p = page();
    p.printedAt = SubLib::GetServerDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QPrinter &printer = programPrinter();
    const KeepPrinterPaper setUp(printer);
    FrmZSKflPrint::setPage(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        tell(QStringLiteral("无法使用打印机。"), this);
        return;
    }
    p.paint(painter);
    painter.end();
}

void FrmZSKfltj::gridPressed(int row, int column)
{
    if (column != 0) {
        m_tip->setToolText(m_grid, QString());
        return;
    }
    const QTableWidgetItem *item = m_grid->item(row, 0);
    const QString cell = item ? item->text() : QString();
    if (cell.isEmpty() || cell == QStringLiteral("合计"))
        return;
    // A look-up that cannot reach the database leaves the tip empty.
    QString name;
    Connection conn;
    if (conn.open(gConnectionString))
        name = mainClassName(conn, cell.left(1)).value_or(QString());
    m_tip->setToolText(m_grid, name);
}

} // namespace korvel
