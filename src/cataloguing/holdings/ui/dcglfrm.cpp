#include "cataloguing/holdings/ui/dcglfrm.h"
#include "cataloguing/holdings/ui/listgrid.h"
#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/ui/titlecard.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"
#include "common/ui/lazyrowsmodel.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

namespace {

const QString kPrompt = QStringLiteral("操作提示");

const QStringList &headers()
{
    static const QStringList h{QStringLiteral("ISBN"), QStringLiteral("书   名"), QStringLiteral("分类号"),
                               QStringLiteral("种次号"), QStringLiteral("条形码"), QStringLiteral("卷次号"),
                               QStringLiteral("价 格"), QStringLiteral("藏址")};
    return h;
}

// The grid's columns of a list row: ISBN, title, class, book number,
// barcode, volume, price, location.
enum Column { Isbn, Title, Class, Number, Barcode, Volume, Price, Place };

} // namespace

DcglFrm::DcglFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DcglFrm"));
    setWindowTitle(QStringLiteral("典藏管理"));
    resize(gridformat::px(11530), gridformat::px(6570));

    // Left to right as designed: 查找, 打印, 改变藏址, 输出到excel, 卡片, 关闭.
    ListFormParts parts = buildListForm(
        this, headers(),
        {QStringLiteral("&F 查找"), QStringLiteral("&P 打印"), QStringLiteral("&X 关闭"), QStringLiteral("&Z 改变藏址"),
         QStringLiteral("&K 卡片"), QStringLiteral("&E 输出到excel")},
        {0, 1, 3, 5, 4, 2},
        {{QStringLiteral("lCounts"), QStringLiteral("总册数：0册")}, {QStringLiteral("lJinE"), QStringLiteral("合计：0元")}});
    m_grid = parts.grid;
    // The whole catalogue may match: the grid reads the rows as it scrolls.
    m_rows = new LazyRowsModel(this);
    m_rows->setHeaders(headers());
    m_rows->setAlignment(Qt::AlignCenter);
    m_rows->setBlankRowWhenEmpty(true);
    m_grid->setModel(m_rows);
    connect(m_rows, &LazyRowsModel::readFailed, this, &DcglFrm::showQueryError);
    m_buttons = parts.buttons;
    m_counts = parts.labels[0];
    m_amount = parts.labels[1];
    connect(m_buttons[0], &QPushButton::clicked, this, &DcglFrm::OpenQuery);
    connect(m_buttons[1], &QPushButton::clicked, this, &DcglFrm::PrintList);
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { closeForm(this); });
    connect(m_buttons[3], &QPushButton::clicked, this, &DcglFrm::ShowChangeDialog);
    connect(m_buttons[4], &QPushButton::clicked, this, &DcglFrm::ShowCard);
    connect(m_buttons[5], &QPushButton::clicked, this, &DcglFrm::PrintToExcel);
    gridFix();
    selectFirstRow(m_grid);
}

QPushButton *DcglFrm::CmdDcgl(int index) const
{
    return m_buttons.value(index);
}

QString DcglFrm::counts() const
{
    return m_counts->text();
}

QString DcglFrm::amount() const
{
    return m_amount->text();
}

void DcglFrm::gridFix()
{
    gridformat::applyWidths(m_grid, {gridformat::kIsbnTwips, 0, 960, 960, 1500, 960, 960, 1500}, 1);
}

void DcglFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    gridFix();
}

void DcglFrm::closeEvent(QCloseEvent *event)
{
    m_lastWhere = SqlWhere();
    m_lastOrderby.clear();
    m_printSql = BoundSql();
    m_rows->clear();
    QWidget::closeEvent(event);
}

void DcglFrm::OpenQuery()
{
    QueryFrm frm(this);
    frm.passForm = this;
    frm.LoadCombo(HoldingsList::fields(), HoldingsList::captions(), HoldingsList::types());
    frm.setWindowTitle(QStringLiteral("查找"));
    ui().execDialog(&frm);
}

void DcglFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    WaitCursor wait;
    m_lastWhere = where;
    m_lastOrderby = orderby;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const Dialect dialect = conn.dialect();
    HoldingsTotals totals;
    QString error;
    bool ok = HoldingsList::totals(conn, where, &totals, &error);
    if (ok) {
        // The rows arrive as the grid asks for them: the connection goes
        // with the list until its last row has been read.
        auto reader = [previous = std::optional<HoldingsRow>()](const QSqlQuery &q) mutable {
            previous = HoldingsList::readRow(q, previous ? &*previous : nullptr);
            const HoldingsRow &h = *previous;
            return LazyRowsModel::Row{h.isbn,    h.bookname, h.classcode,
                                      h.zch,     h.barcode,  h.rollcode,
                                      h.price ? h.price->toString() : QString(), h.bookplace};
        };
        const QString sql = HoldingsList::listStatement(dialect, where.text, orderby);
        ok = m_rows->start(std::move(conn), sql, where.values, reader);
        if (!ok)
            error = m_rows->errorText();
    }
    SubLib::CloseConnection(conn);
    if (!ok) {
        // Nothing is listed: no totals, nothing to print, export or move.
        m_rows->clear();
        showQueryError(error);
    }
    if (m_rows->loadedRows() == 0) {
        m_counts->setText(QStringLiteral("总册数：0册"));
        m_amount->setText(QStringLiteral("合计：0元"));
        m_printSql = BoundSql();
        m_copyCount = 0;
    } else {
        m_counts->setText(QStringLiteral("总册数：%1册").arg(totals.copyCount));
        m_amount->setText(QStringLiteral("合计：%1元").arg(totals.total.toString()));
        m_printSql = {HoldingsList::copyListStatement(dialect, where.text, orderby), where.values};
        m_copyCount = totals.copyCount;
    }
    gridFix();
    selectFirstRow(m_grid);
}

void DcglFrm::showQueryError(const QString &error)
{
    unexpectedError(error, this);
}

void DcglFrm::PrintList()
{
    msgBox(QStringLiteral("请将打印机设置为【A4--横向（宽行）打印】\n设置正确后点击确定按钮！"), MsgButtons::Ok,
           MsgIcon::Information, kPrompt, this);
    if (m_printSql.isEmpty())
        return;
    WaitCursor wait;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReportData data;
    QString error;
    if (!HoldingsList::reportData(conn, m_printSql, &data, &error)) {
        unexpectedErrorPrompt(error, this);
        return;
    }
    SubLib::CloseConnection(conn);
    if (data.rowCount() == 0)
        return;
    m_lastReport = showReportPreview(this, HoldingsList::report(gOwnerName, m_copyCount), std::move(data));
}

void DcglFrm::ShowChangeDialog()
{
    if (m_printSql.isEmpty())
        return;
    DcglFrmAdd dialog(this, this);
    ui().execDialog(&dialog);
}

void DcglFrm::ChangeBookPlace(const QString &place)
{
    if (place.isEmpty() || m_printSql.isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const QString failed = QStringLiteral("改变藏址失败!\n");
    const QString errorTitle = QStringLiteral("错误提示");
    QString error;
    const std::optional<qint64> copies = HoldingsList::copiesToMove(conn, m_lastWhere, &error);
    if (!copies) {
        msgBox(failed + error, MsgButtons::Ok, MsgIcon::Critical, errorTitle, this);
        return;
    }
    if (*copies == 0)
        return;
    if (msgBox(QStringLiteral("确定要将列表中的%1册图书的藏址改为【%2】吗？").arg(*copies).arg(place),
               MsgButtons::YesNo, MsgIcon::Question, kPrompt, this, MsgDefault::Second)
        != MsgResult::Yes)
        return;
    WaitCursor wait;
    qint64 moved = 0;
    if (!HoldingsList::changeBookPlace(conn, m_lastWhere, place, &moved, &error)) {
        msgBox(failed + error, MsgButtons::Ok, MsgIcon::Critical, errorTitle, this);
        return;
    }
    SubLib::CloseConnection(conn);
    // The copy rows show the new location, those still to be read too; a
    // title without a copy has none.
    m_rows->changeRows([place](LazyRowsModel::Row &row) {
        if (!row.value(Barcode).toString().isEmpty())
            row[Place] = place;
    });
    gridFix();
    selectFirstRow(m_grid);
}

void DcglFrm::PrintToExcel()
{
    if (m_printSql.isEmpty())
        return;
    ListRowSource rows = HoldingsList::excelRows(gConnectionString, m_printSql);
    exportToExcel(this, HoldingsList::excelLayout(), rows);
}

void DcglFrm::ShowCard()
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    if (row >= m_rows->loadedRows())
        return;
    const QString isbn = m_rows->row(row).value(Isbn).toString();
    const QString barcode = m_rows->row(row).value(Barcode).toString();
    if (isbn.isEmpty())
        return;
    showCatalogueCard(
        this,
        [isbn, barcode](Connection &conn, QSqlQuery *query, QString *error) {
            return HoldingsList::readCardRow(conn, isbn, barcode, query, error);
        },
        QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致!"));
}

DcglFrmAdd::DcglFrmAdd(DcglFrm *holdings, QWidget *parent) : QDialog(parent), m_holdings(holdings)
{
    setObjectName(QStringLiteral("DcglFrmAdd"));
    setWindowTitle(QStringLiteral("改变藏址"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *label = new QLabel(QStringLiteral("改变藏址："), this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setEditable(false);
    enterMovesOn(m_combo);
    auto *ok = new QPushButton(QStringLiteral("&A  确定"), this);
    ok->setObjectName(QStringLiteral("CmdOk"));
    auto *cancel = new QPushButton(QStringLiteral("&C  取消"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    connect(ok, &QPushButton::clicked, this, &DcglFrmAdd::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_combo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The locations as the table holds them; none when the database cannot
    // be reached, so only 取消 can do anything.
    Connection conn;
    if (SubLib::OpenConnection(conn) == SubLib::kOpen) {
        QStringList places;
        if (HoldingsList::bookPlaces(conn, &places))
            m_combo->addItems(places);
        SubLib::CloseConnection(conn);
    }
    m_combo->setCurrentIndex(-1);
    setFixedSize(sizeHint().expandedTo(QSize(320, 110)));
}

void DcglFrmAdd::okClicked()
{
    const QString place = m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString();
    if (place.isEmpty())
        return;
    if (m_holdings)
        m_holdings->ChangeBookPlace(place);
    accept();
}

} // namespace korvel
