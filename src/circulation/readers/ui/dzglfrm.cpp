#include "circulation/readers/ui/dzglfrm.h"
#include "circulation/readers/cardstate.h"
#include "circulation/readers/readerentry.h"
#include "circulation/readers/readerexport.h"
#include "circulation/readers/readerlist.h"
#include "circulation/readers/ui/dzaddfrm.h"
#include "circulation/readers/ui/updateall.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/createmenu.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/listtools.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace korvel::circulation {

namespace {

using gridformat::px;

constexpr int kColumns = 10;
constexpr int kEmptyRows = 19; // the header and 19 blank rows
constexpr int kTopHeight = 735;
constexpr int kGridTop = 840;
constexpr int kBottomHeight = 440;
constexpr int kButtonHeight = 375;

const int kWidths[kColumns] = {1400, 1000, 600, 900, 1500, 900, 900, 1600, 1600, 1000};

QString emptyFormat()
{
    return QStringLiteral("读者证号|<姓名|^性别|<读者类型|<读者单位|^可借册数|^已借册数|^办证日期|^有效期限|^有效状态");
}

QString loadedFormat() { return QStringLiteral("^") + emptyFormat(); }

QString tipTitle() { return QStringLiteral("操作提示"); }

QString nothingToPrint() { return QStringLiteral("没有可以打印的信息！"); }

QString refusal(ReaderDeleteResult::Kind kind)
{
    return kind == ReaderDeleteResult::HasLoans ? QStringLiteral("此读者尚有借书未还，需先归还借书才能删除读者")
                                                : QStringLiteral("此读者尚有预约图书，需先取消预约才能删除读者");
}

QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

} // namespace

DzglFrm::DzglFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DzglFrm"));
    setWindowTitle(QStringLiteral("读者管理"));
    m_clock = [] { return SubLib::GetServerDate(); };
    buildForm();
    InitGrid();
}

void DzglFrm::buildForm()
{
    resize(px(11800), px(7000));

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("Picture2"));
    m_title = new QLabel(QStringLiteral("读 者 管 理"), m_top);
    m_title->setObjectName(QStringLiteral("Title"));
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPointSizeF(21.75);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->adjustSize();
    auto *countCaption = new QLabel(QStringLiteral("记录数："), m_top);
    countCaption->setGeometry(px(120), px(420), px(800), px(255));
    m_rowCount = new QLabel(QStringLiteral("0"), m_top);
    m_rowCount->setObjectName(QStringLiteral("iRowCount"));
    m_rowCount->setGeometry(px(920), px(420), px(1500), px(255));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setColumnCount(kColumns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(px(285));
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editReader(); });

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("Picture1"));
    auto button = [this](const QString &name, const QString &caption, int left, int width) {
        auto *b = new QPushButton(caption, m_bottom);
        b->setObjectName(name);
        b->setGeometry(px(left), px(30), px(width), px(kButtonHeight));
        return b;
    };
    const struct {
        const char *caption;
        int left;
    } cmds[] = {{"增 加(A)", 0},     {"修 改(&E)", 1095}, {"删 除(&D)", 2160}, {"查 找(&F)", 3405},
                {"挂 失(&L)", 4440}, {"成批删除", 5640},  {"关 闭(&Q)", 10080}};
    for (int i = 0; i < 7; ++i) {
        m_cmd[i] = button(QStringLiteral("CmdDzgl_%1").arg(i), QString::fromUtf8(cmds[i].caption), cmds[i].left, 975);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { CmdDzgl_Click(i); });
    }
    m_print = button(QStringLiteral("cmdPrint"), QStringLiteral("打印报表(&P)"), 6840, 1455);
    connect(m_print, &QPushButton::clicked, this, &DzglFrm::cmdPrint_Click);
    m_toExcel = button(QStringLiteral("cmdToExcel"), QStringLiteral("输出到excel(&E)"), 8400, 1455);
    connect(m_toExcel, &QPushButton::clicked, this, &DzglFrm::cmdToExcel_Click);
}

void DzglFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_top->setGeometry(0, 0, w, px(kTopHeight));
    m_title->move(qMax(0, (w - m_title->width()) / 2), qMax(0, (px(kTopHeight) - m_title->height()) / 2));
    const int bottomTop = qMax(0, h - px(60) - px(kBottomHeight));
    m_bottom->setGeometry(0, bottomTop, w, px(kBottomHeight));
    m_grid->setGeometry(px(50), px(kGridTop), qMax(0, w - px(100)), qMax(0, bottomTop - px(90) - px(kGridTop)));
    m_cmd[6]->move(qMax(0, w - px(100) - m_cmd[6]->width()), m_cmd[6]->y());
}

void DzglFrm::setWidths()
{
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnWidth(c, px(kWidths[c]));
}

void DzglFrm::selectFirstRow()
{
    if (m_grid->rowCount() > 0) {
        m_grid->setCurrentCell(0, 0);
        m_grid->selectRow(0);
    }
}

void DzglFrm::InitGrid()
{
    m_grid->clearContents();
    m_rowCount->setText(QStringLiteral("0"));
    m_grid->setRowCount(kEmptyRows);
    gridformat::applyFormat(m_grid, emptyFormat());
    setWidths();
    selectFirstRow();
}

QString DzglFrm::cell(int row, int column) const
{
    return cellText(m_grid, row, column);
}

QString DzglFrm::currentCode() const
{
    const int row = m_grid->currentRow();
    return row < 0 ? QString() : cell(row, 0);
}

bool DzglFrm::listIsEmpty() const
{
    return cell(0, 0).trimmed().isEmpty() && cell(0, 1).trimmed().isEmpty();
}

void DzglFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    PublicWhere = where;
    PublicOrderby = orderby;
    InitGrid();
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QList<ReaderListRow> rows;
    ReaderList list(conn);
    const bool read = list.load(where, orderby, m_clock().date(), &rows);
    SubLib::CloseConnection(conn);
    if (!read || rows.isEmpty())
        return;

    m_rowCount->setText(QString::number(rows.size()));
    m_grid->setUpdatesEnabled(false);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ReaderListRow &x = rows.at(r);
        const QString values[kColumns] = {x.readercode, x.name,          x.sex,   x.readerclass,
                                          x.readunit,   x.bookcount,     x.orderbook,
                                          dateText(x.paperdate), dateText(x.term), x.readstatus};
        for (int c = 0; c < kColumns; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(values[c]));
    }
    gridformat::applyFormat(m_grid, loadedFormat());
    setWidths();
    m_grid->setUpdatesEnabled(true);
    selectFirstRow();
}

ReportPreviewFrm *DzglFrm::lastPreview() const { return m_preview; }

void DzglFrm::Grid1Fresh() { loadData(PublicWhere, PublicOrderby); }

void DzglFrm::CmdDzgl_Click(int index)
{
    switch (index) {
    case 0: addReader(); break;
    case 1: editReader(); break;
    case 2: deleteReader(); break;
    case 3: findReaders(); break;
    case 4: reportLoss(); break;
    case 5: deleteAll(); break;
    case 6: closeWindow(); break;
    default: break;
    }
}

void DzglFrm::openReader(const QString &mode, const QString &code)
{
    DzaddFrm dlg(this);
    dlg.setServerClock(m_clock);
    dlg.SetDataMode(mode);
    dlg.InfoLoad(code);
    connect(&dlg, &DzaddFrm::readerAdded, this, &DzglFrm::Grid1Fresh);
    ui().execDialog(&dlg);
    Grid1Fresh();
}

void DzglFrm::addReader() { openReader(QStringLiteral("A"), QString()); }

void DzglFrm::editReader()
{
    const QString code = currentCode();
    if (!code.isEmpty())
        openReader(QStringLiteral("E"), code);
}

void DzglFrm::deleteReader()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReaderList list(conn);
    const ReaderDeleteResult check = list.checkRemove(code);
    if (check.kind == ReaderDeleteResult::HasLoans || check.kind == ReaderDeleteResult::HasReservations) {
        msgBox(refusal(check.kind), MsgButtons::Ok, MsgIcon::Warning, QString(), this);
        m_grid->setFocus();
        return;
    }
    if (msgBox(QStringLiteral("你确定要删除读者:") + code + QStringLiteral(" 吗？(Y/N)"), MsgButtons::YesNo,
               MsgIcon::Warning, QString(), this, MsgDefault::Second)
        == MsgResult::Yes) {
        // Checked again with the delete, under the reader's lock.
        const ReaderDeleteResult done = list.remove(code);
        if (done.kind == ReaderDeleteResult::HasLoans || done.kind == ReaderDeleteResult::HasReservations)
            msgBox(refusal(done.kind), MsgButtons::Ok, MsgIcon::Warning, QString(), this);
    }
    SubLib::CloseConnection(conn);
    Grid1Fresh();
}

void DzglFrm::findReaders()
{
    QueryFrm frm(this);
    frm.passForm = this;
    frm.LoadCombo(ReaderList::queryFields(), ReaderList::queryCaptions(), ReaderList::queryTypes());
    ui().execDialog(&frm);
}

void DzglFrm::reportLoss()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (msgBox(QStringLiteral("你确定要挂失读者证: ") + code + QStringLiteral(" 吗？(Y/N)"), MsgButtons::YesNo,
               MsgIcon::Warning, tipTitle(), this, MsgDefault::Second)
        != MsgResult::Yes)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    bool found = true;
    const bool done = ReaderList(conn).reportLoss(code, &found);
    SubLib::CloseConnection(conn);
    if (!done)
        return;
    if (!found) {
        msgBox(readermsg::gone(code), MsgButtons::Ok, MsgIcon::Information, tipTitle(), this);
        Grid1Fresh();
        return;
    }
    const int row = m_grid->currentRow();
    if (QTableWidgetItem *item = m_grid->item(row, 9))
        item->setText(cardLost());
}

void DzglFrm::deleteAll()
{
    if (cell(0, 0).isEmpty())
        return;
    if (msgBox(QStringLiteral("是否确定删除当前所有读者资料？"), MsgButtons::YesNo, MsgIcon::Warning, tipTitle(), this)
        != MsgResult::Yes)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QStringList codes;
    for (int r = 0; r < m_grid->rowCount() && !cell(r, 0).isEmpty(); ++r)
        codes << cell(r, 0);
    const BatchDeleteResult done = ReaderList(conn).removeAll(codes);
    SubLib::CloseConnection(conn);
    Grid1Fresh();
    if (done.withLoans > 0)
        msgBox(QStringLiteral("部分读者存在未还图书，不能删除。\n\r请先归还已借图书然后再删除该读者资料。"), MsgButtons::Ok,
               MsgIcon::Warning, tipTitle(), this);
    if (done.withReservations > 0)
        msgBox(QStringLiteral("部分读者存在预约图书，不能删除。\n\r请先取消预约然后再删除该读者资料。"), MsgButtons::Ok,
               MsgIcon::Warning, tipTitle(), this);
}

void DzglFrm::Grid1_RightClick()
{
    const int row = m_grid->currentRow();
    if (row < 0 || cell(row, 0).isEmpty() || cell(row, 1).isEmpty())
        return;
    CreateMenu menu;
    if (menu.Popup({QStringLiteral("批量修改读者单位")}, this) != 1)
        return;
    UpdateAll dlg(this);
    dlg.setPrompt(QStringLiteral("将检索出的读者的读者单位，批量修改为如下内容："));
    ui().execDialog(&dlg);
    const QString unit = dlg.text();
    if (unit.isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QStringList codes;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        codes << cell(r, 0);
    ReaderList list(conn);
    if (!list.changeUnit(codes, unit)) {
        unexpectedErrorPrompt(list.errorText(), this);
        return;
    }
    msgBox(QStringLiteral("读者单位修改完毕！"), MsgButtons::Ok, MsgIcon::Information, tipTitle(), this);
    SubLib::CloseConnection(conn);
    loadData(PublicWhere, PublicOrderby);
}

void DzglFrm::cmdPrint_Click()
{
    if (listIsEmpty()) {
        msgBox(nothingToPrint(), MsgButtons::Ok, MsgIcon::Information, tipTitle(), this);
        return;
    }
    msgBox(QStringLiteral("请将打印机设置为【A4--纵向(窄行)打印】\n设置正确后再进行打印！"), MsgButtons::Ok,
           MsgIcon::Information, tipTitle(), this);
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReportData data;
    const bool read = ReaderList(conn).printData(PublicWhere, PublicOrderby, &data);
    SubLib::CloseConnection(conn);
    if (!read)
        return;
    if (data.rowCount() == 0) {
        msgBox(nothingToPrint(), MsgButtons::Ok, MsgIcon::Information, tipTitle(), this);
        return;
    }
    m_preview = showReportPreview(this, ReaderList::printReport(), data);
}

void DzglFrm::cmdToExcel_Click()
{
    if (listIsEmpty()) {
        msgBox(nothingToPrint(), MsgButtons::Ok, MsgIcon::Information, tipTitle(), this);
        return;
    }
    ReaderExportRows rows(gConnectionString, PublicWhere, PublicOrderby);
    exportToExcel(this, readerExportLayout(), rows);
}

void DzglFrm::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

bool DzglFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: editReader(); return true;
        case Qt::Key_Insert: addReader(); return true;
        case Qt::Key_Delete: deleteReader(); return true;
        case Qt::Key_F:
            if (k->modifiers() == Qt::ControlModifier) {
                findReaders();
                return true;
            }
            break;
        default: break;
        }
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The current row stays where it was.
        Grid1_RightClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel::circulation
