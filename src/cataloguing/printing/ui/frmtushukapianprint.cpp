#include "cataloguing/printing/ui/frmtushukapianprint.h"
#include "cataloguing/workstation/marcfromholdingsrow.h"
#include "cataloguing/printing/ui/frmkapianprint.h"
#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/titlecatalogue.h"
#include "cataloguing/workstation/ui/titlecard.h"
#include "common/database.h"
#include "common/globals.h"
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
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace korvel {

namespace {

using gridformat::px;

const QString kPrompt = QStringLiteral("操作提示");
const QString kFormat = QStringLiteral("^控制ID|^索书号|<正题名|ISBN|编目日期|编目人");
// The call number and the ISBN are shown whole with the cell's margins: a
// class number as long as the catalogue stores (10 characters), "/" and a
// five-character author number; a hyphenated 13-digit ISBN (17 characters).
const QList<int> kWidths{0, 1560, 2250, 1650, 1200, 1200};
const QString kNotFound = QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致!");
const QString kNoRecord = QStringLiteral("生成marc数据失败!");

void tell(const QString &text, QWidget *parent)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);
}

bool byAuthor()
{
    return gCallNoByAuthor == QLatin1String("yes");
}

} // namespace

FrmTuShuKaPianprint::FrmTuShuKaPianprint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTuShuKaPianprint"));
    setWindowTitle(QStringLiteral("图书卡片检索打印"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(px(10005), px(5955));

    auto *title = new QLabel(QStringLiteral("图书卡片打印"), this);
    title->setObjectName(QStringLiteral("Label2_1"));
    QFont big(QStringLiteral("宋体"));
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    title->move(px(3600), px(60));
    title->adjustSize();

    auto *frame = new QGroupBox(QStringLiteral("查询结果"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(px(120), px(600), px(7695), px(5175));
    m_grid = new QTableWidget(frame);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->verticalHeader()->hide();
    auto *lay = new QVBoxLayout(frame);
    lay->addWidget(m_grid);

    const QStringList captions{QStringLiteral("查询( &S )"), QStringLiteral("打印( &P )"), QStringLiteral("退出( &Q )"),
                               QStringLiteral("卡片( &K )")};
    const int tops[] = {720, 2080, 2760, 1400};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("cmdClick_%1").arg(i));
        b->setAutoDefault(false);
        b->setGeometry(px(8040), px(tops[i]), px(1695), px(495));
        m_buttons.append(b);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &FrmTuShuKaPianprint::query);
    connect(m_buttons[1], &QPushButton::clicked, this, &FrmTuShuKaPianprint::printCards);
    connect(m_buttons[2], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_buttons[3], &QPushButton::clicked, this, &FrmTuShuKaPianprint::showCard);

    const QStringList notes{QStringLiteral("纸张大小为"), QStringLiteral("长75毫米"), QStringLiteral("宽150毫米"),
                            QStringLiteral("请先设置好打印机并准备好纸张")};
    for (int i = 0; i < notes.size(); ++i) {
        auto *l = new QLabel(notes[i], this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0)"));
        l->setWordWrap(true);
        // As high as its wrapped text needs: the last note takes two lines.
        const int width = px(1995);
        l->setGeometry(px(7920), px(3600 + i * 420), width, std::max(px(400), l->heightForWidth(width)));
    }

    InitGrid();
    m_buttons[1]->setEnabled(false);
    m_buttons[3]->setEnabled(false);
}

FrmTuShuKaPianprint::~FrmTuShuKaPianprint() = default;

void FrmTuShuKaPianprint::InitGrid()
{
    m_grid->clear();
    m_grid->setRowCount(1);
    gridformat::applyFormat(m_grid, kFormat);
    m_grid->setColumnCount(int(kWidths.size()));
    for (int c = 0; c < kWidths.size(); ++c) {
        m_grid->setColumnWidth(c, px(kWidths[c]));
        m_grid->setColumnHidden(c, kWidths[c] == 0);
    }
    m_grid->setCurrentCell(0, 1);
}

qint64 FrmTuShuKaPianprint::rowId(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row, 0);
    return item ? item->text().toLongLong() : 0;
}

void FrmTuShuKaPianprint::followCurrentRow()
{
    const bool there = rowId(m_grid->currentRow()) > 0;
    m_buttons[1]->setEnabled(there);
    m_buttons[3]->setEnabled(there);
}

void FrmTuShuKaPianprint::query()
{
    QueryFrm frm(this);
    frm.passForm = this;
    const bool author = byAuthor();
    frm.LoadCombo(CardSearch::fields(author), CardSearch::captions(author), CardSearch::types(author));
    frm.setWindowTitle(QStringLiteral("图书卡片打印"));
    ui().execDialog(&frm);
    followCurrentRow();
}

void FrmTuShuKaPianprint::loadData(const SqlWhere &where, const QString &orderby)
{
    Connection conn;
    QList<CardSearch::Row> rows;
    QString error;
    if (!conn.open(gConnectionString) || !CardSearch::list(conn, where, orderby, byAuthor(), &rows, &error)) {
        tell(error.isEmpty() ? conn.errorText() : error, this);
        return;
    }
    conn.close();
    if (rows.isEmpty()) {
        InitGrid();
        return;
    }
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CardSearch::Row &row = rows[r];
        const QStringList cells{QString::number(row.zskid), row.shh, row.bookname, row.isbn, row.catadate, row.cataman};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_grid->setCurrentCell(0, 1);
    m_grid->selectRow(0);
}

void FrmTuShuKaPianprint::printCards()
{
    const int current = m_grid->currentRow();
    if (rowId(current) <= 0)
        return;
    int top = current, bottom = current;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows()) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
    }
    tell(QStringLiteral("请将打印机设置为【宽150毫米，长75毫米，纵向打印】\r\n设置完成后请点击确定按钮！"), this);

    const auto failed = [this](const QString &reason) {
        tell(QStringLiteral("出错！错误原因如下：\r\n") + reason, this);
    };
    Connection conn;
    if (!conn.open(gConnectionString)) {
        failed(conn.errorText());
        return;
    }
    QPrinter &printer = programPrinter();
    const KeepPrinterPaper setUp(printer);
    FrmKaPianPrint::setCardPage(printer);
    const QDateTime now = SubLib::GetServerDate();
    QPainter painter;
    for (int r = top; r <= bottom; ++r) {
        const qint64 id = rowId(r);
        if (id <= 0)
            continue;
        TitleCatalogue catalogue(conn);
        QSqlQuery row;
        if (!catalogue.readCardRow(int(id), &row)) {
            if (!catalogue.errorText().isEmpty()) {
                failed(catalogue.errorText());
                break;
            }
            tell(kNotFound, this);
            continue;
        }
        const QByteArray record = madeMarcBM::MarcFromHoldingsRow(row, now);
        if (record.isEmpty()) {
            tell(kNoRecord, this);
            continue;
        }
        const QTableWidgetItem *name = m_grid->item(r, 2);
        if (!renderForPrint(record, name ? name->text() : QString()))
            continue;
        if (!painter.isActive()) {
            if (!painter.begin(&printer)) {
                failed(QStringLiteral("无法使用打印机。"));
                break;
            }
        } else if (!printer.newPage()) {
            failed(QStringLiteral("无法使用打印机。"));
            break;
        }
        m_card->paintCard(painter);
    }
    if (painter.isActive())
        painter.end();
}

bool FrmTuShuKaPianprint::renderForPrint(const QByteArray &record, const QString &title)
{
    if (!m_card)
        m_card = std::make_unique<FrmKaPianPrint>();
    m_card->MarcShuju = record;
    if (m_card->kapianyuedu() == FrmKaPianPrint::Rendered::Card)
        return true;
    tell(QStringLiteral("《%1》的MARC数据地址目次区出现错误，没有打印这张卡片！").arg(title), this);
    return false;
}

void FrmTuShuKaPianprint::showCard()
{
    const qint64 id = rowId(m_grid->currentRow());
    if (id <= 0)
        return;
    showTitleCard(this, int(id), kNotFound);
}

} // namespace korvel
