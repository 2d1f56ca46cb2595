#include "cataloguing/holdings/ui/bmtjfrm.h"
#include "cataloguing/holdings/ui/listgrid.h"
#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/ui/titlecard.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

namespace {

const QString kZeroTypes = QStringLiteral("种类：0种");
const QString kZeroCounts = QStringLiteral("册数：0册");
const QString kZeroAmount = QStringLiteral("金额：0元");

} // namespace

BmtjFrm::BmtjFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BmtjFrm"));
    setWindowTitle(QStringLiteral("编目统计"));
    resize(gridformat::px(11530), gridformat::px(6570));

    // Left to right: 查找, 打印, 输出到excel, 关闭, 卡片.
    ListFormParts parts = buildListForm(
        this,
        {QStringLiteral("控制号"), QStringLiteral("书   名"), QStringLiteral("著 者"), QStringLiteral("ISBN"),
         QStringLiteral("索书号"), QStringLiteral("册数"), QStringLiteral("价 格"), QStringLiteral("合 计")},
        {QStringLiteral("&F 查找"), QStringLiteral("&P 打印"), QStringLiteral("&X 关闭"), QStringLiteral("&K 卡片"),
         QStringLiteral("&E 输出到excel")},
        {0, 1, 4, 2, 3},
        {{QStringLiteral("lType"), kZeroTypes}, {QStringLiteral("lCounts"), kZeroCounts},
         {QStringLiteral("lJinE"), kZeroAmount}});
    m_grid = parts.grid;
    m_model = parts.model;
    m_buttons = parts.buttons;
    m_type = parts.labels[0];
    m_counts = parts.labels[1];
    m_amount = parts.labels[2];
    connect(m_buttons[0], &QPushButton::clicked, this, &BmtjFrm::OpenQuery);
    connect(m_buttons[1], &QPushButton::clicked, this, &BmtjFrm::PrintList);
    connect(m_buttons[2], &QPushButton::clicked, this, [this] {
        m_printSql = BoundSql();
        closeForm(this);
    });
    connect(m_buttons[3], &QPushButton::clicked, this, &BmtjFrm::ShowCard);
    connect(m_buttons[4], &QPushButton::clicked, this, &BmtjFrm::PrintTjToExcel);
    gridFix();
    selectFirstRow(m_grid);
}

QPushButton *BmtjFrm::CmdDcgl(int index) const
{
    return m_buttons.value(index);
}

QString BmtjFrm::types() const
{
    return m_type->text();
}

QString BmtjFrm::counts() const
{
    return m_counts->text();
}

QString BmtjFrm::amount() const
{
    return m_amount->text();
}

void BmtjFrm::gridFix()
{
    // Column 8 keeps its width.
    gridformat::applyWidths(m_grid, {910, 0, 1340, gridformat::kIsbnTwips, 1820, 910, 910, 1340}, 1);
}

void BmtjFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    gridFix();
}

void BmtjFrm::OpenQuery()
{
    QueryFrm frm(this);
    frm.passForm = this;
    frm.LoadCombo(CatalogueBrowser::fields(), CatalogueBrowser::captions(), CatalogueBrowser::types());
    frm.setWindowTitle(QStringLiteral("统计条件"));
    ui().execDialog(&frm);
}

void BmtjFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    BrowserResult result;
    QString error;
    if (!CatalogueBrowser::query(conn, where, orderby, &result, &error)) {
        SubLib::CloseConnection(conn);
        unexpectedError(error, this);
        return;
    }
    SubLib::CloseConnection(conn);
    m_result = std::move(result);
    if (m_result.rows.empty()) {
        m_counts->setText(kZeroCounts);
        m_amount->setText(kZeroAmount);
        m_type->setText(kZeroTypes);
        m_printSql = BoundSql();
    } else {
        m_counts->setText(QStringLiteral("册数：%1册").arg(m_result.copies));
        m_amount->setText(QStringLiteral("金额：%1元").arg(m_result.money.toString()));
        m_type->setText(QStringLiteral("种类：%1种").arg(m_result.titles));
        m_printSql = m_result.printSql;
    }
    const std::deque<BrowserRow> *rows = &m_result.rows;
    m_model->reset({QStringLiteral("控制号"), QStringLiteral("书   名"), QStringLiteral("著 者"), QStringLiteral("ISBN"),
                    QStringLiteral("分类号"), QStringLiteral("种次号"), QStringLiteral("册 数"),
                    QStringLiteral("价 格"), QStringLiteral("合 计")},
                   int(rows->size()), [rows](int r, int c) -> QString {
                       const BrowserRow &b = rows->at(r);
                       switch (c) {
                       case 0: return QString::number(b.zskid);
                       case 1: return b.bookname;
                       case 2: return b.author;
                       case 3: return b.isbn;
                       case 4: return b.classcode;
                       case 5: return b.zch;
                       case 6: return QString::number(b.copies);
                       case 7: return b.price ? b.price->toString() : QString();
                       case 8: return b.amount ? b.amount->toString() : QString();
                       default: return QString();
                       }
                   });
    gridFix();
    selectFirstRow(m_grid);
}

void BmtjFrm::PrintList()
{
    if (m_printSql.isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReportData data;
    QString error;
    if (!CatalogueBrowser::reportData(conn, m_printSql, &data, &error)) {
        unexpectedError(error, this);
        return;
    }
    SubLib::CloseConnection(conn);
    if (data.rowCount() == 0)
        return;
    m_lastReport = showReportPreview(this, CatalogueBrowser::report(gOwnerName), std::move(data));
}

void BmtjFrm::PrintTjToExcel()
{
    if (m_printSql.isEmpty())
        return;
    ListRowSource rows = CatalogueBrowser::excelRows(gConnectionString, m_printSql);
    exportToExcel(this, CatalogueBrowser::excelLayout(), rows);
}

void BmtjFrm::ShowCard()
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    if (row >= int(m_result.rows.size()))
        return;
    showTitleCard(this, m_result.rows.at(row).zskid, QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致!"));
}

} // namespace korvel
