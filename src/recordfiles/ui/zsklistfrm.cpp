#include "recordfiles/ui/zsklistfrm.h"
#include "recordfiles/catalogueviews.h"
#include "recordfiles/zskexport.h"
#include "recordfiles/ui/marcmain.h"
#include "recordfiles/ui/recsublib.h"
#include "common/database.h"
#include "common/report/reportdata.h"
#include "common/ui/lazyrowsmodel.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/scklistfrm.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>

namespace korvel::recordfiles {

namespace {

using gridformat::px;

const QString kTip = QStringLiteral("提示");

void tell(QWidget *parent, const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kTip, parent);
}

enum Command { Details, Order, Print, Export, Stop, Close };

} // namespace

ZSKListFrm::ZSKListFrm(QWidget *parent) : BrowseWindow(QStringLiteral("ZSKListFrm"), QStringLiteral("导出marc数据文件"), parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(11530), px(6570));
    const QStringList captions = {QStringLiteral("&M 明细"), QStringLiteral("&S 排序"), QStringLiteral("&P 打印"),
                                  QStringLiteral("&D 导出"), QStringLiteral("&T 停止"), QStringLiteral("&X 关闭")};
    for (int i = 0; i < captions.size(); ++i) {
        QPushButton *b = addCommand(i, captions[i]);
        b->setObjectName(QStringLiteral("CmdDcgl_%1").arg(i));
        b->resize(px(1095), px(400));
        b->move(i * px(1095), b->y());
    }
    lCounts = new QLabel(QStringLiteral("要导出的记录数：0"), this);
    lCounts->setObjectName(QStringLiteral("lCounts"));
    labDaochu = new QLabel(QStringLiteral("已经导出：0"), this);
    labDaochu->setObjectName(QStringLiteral("labDaochu"));
    labDaochu->hide();
    setColumns(QStringLiteral("控制号|ISBN|书   名|著 者|分类号|出版社|册 数|入库日期").split(u'|'),
               {0, gridformat::kIsbnTwips, kFlexible, 1340, 910, kFlexible, 910, 1340}, 5840);
    setDetailsCommand(Details);
    grid()->installEventFilter(this);
    initGrid();
}

ZSKListFrm::~ZSKListFrm() = default;

SCKListFrm *ZSKListFrm::detailsWindow() const
{
    return m_details;
}

TitleDetailsLook ZSKListFrm::detailsLook()
{
    return {.callNumberCaption = QStringLiteral("分类号  ："), .titleCaption = QStringLiteral("书名    ："),
            .callNumber = titledetails::CallNumber::ClassAndBookNumber, .dueDates = titledetails::DueDates::AnyCopy,
            .sizeTwips = QSize(7695, 4950), .valuesRight = 7620, .boxed = false,
            .open = [](Connection &conn) { return ConnectDatabase(conn) == 0; }};
}

ReportPreviewFrm *ZSKListFrm::lastReport() const
{
    return m_lastReport;
}

void ZSKListFrm::runCommand(int index)
{
    switch (index) {
    case Details:
        showDetails();
        break;
    case Order:
        showOrder();
        break;
    case Print:
        PrintRpt();
        break;
    case Export:
        button(Stop)->setEnabled(true);
        ExportZskToMarc();
        break;
    case Stop:
        button(Export)->setEnabled(false);
        button(Stop)->setEnabled(false);
        m_exportLocked = true;
        break;
    case Close:
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
        break;
    default:
        break;
    }
}

void ZSKListFrm::closeEvent(QCloseEvent *event)
{
    if (m_exporting) {
        // The export runs inside the click; closing under it would pull the
        // list from beneath the loop.
        tell(this, QStringLiteral("正在导出数据，请先按“&T 停止”结束导出！"));
        event->ignore();
        return;
    }
    lCounts->setText(QStringLiteral("正在退出，请稍候................"));
    BrowseWindow::closeEvent(event);
}

void ZSKListFrm::resizeEvent(QResizeEvent *event)
{
    BrowseWindow::resizeEvent(event);
    QPushButton *last = button(Close);
    const int mid = last->y() + last->height() / 2;
    lCounts->adjustSize();
    lCounts->move(last->x() + last->width() + px(100), mid - lCounts->height() / 2);
    labDaochu->adjustSize();
    labDaochu->move(lCounts->x() + qMax(lCounts->width(), px(2600)) + px(500), mid - labDaochu->height() / 2);
}

bool ZSKListFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            if (auto *main = qobject_cast<marcMain *>(window()))
                main->LoadQuery();
            return true;
        }
    }
    return BrowseWindow::eventFilter(watched, event);
}

void ZSKListFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    WaitCursor wait;
    const QString order = orderby.isEmpty() ? m_orderby : orderby;
    Connection conn;
    if (ConnectDatabase(conn) != 0)
        return;
    const QString before = lCounts->text();
    lCounts->setText(QStringLiteral("正在加载数据，请稍候................"));
    // The new list replaces the one shown only once its first rows are read.
    auto *rows = new LazyRowsModel(this);
    rows->setHeaders(QStringLiteral("控制号|isbn|书   名|著 者|分类号|出版社|册 数|入库日期").split(u'|'));
    rows->setAlignment(Qt::AlignCenter);
    rows->setBlankRowWhenEmpty(true);
    qint64 titles = 0;
    QString error;
    bool ok = ZskExportList::count(conn, where, &titles, &error);
    if (!ok)
        conn.close();
    else if (!(ok = rows->start(std::move(conn), ZskExportList::listStatement(where, order), where.values,
                                [](const QSqlQuery &q) {
                                    const ExportListRow r = ZskExportList::readRow(q);
                                    return LazyRowsModel::Row{QString::number(r.zskid), r.isbn, r.bookname,
                                                              r.author, r.classcode, r.publisher, r.bookcount,
                                                              r.catatime};
                                })))
        error = rows->errorText();
    if (!ok) {
        delete rows;
        lCounts->setText(before);
        unexpectedError(error, this);
        return;
    }
    connect(rows, &LazyRowsModel::readFailed, this, [this](const QString &e) { unexpectedError(e, this); });
    setProperty("loaded", true);
    m_where = where;
    setGridModel(rows);
    delete m_list;
    m_list = rows;
    if (titles == 0) {
        lCounts->setText(QStringLiteral("要导出的记录数：0"));
        m_sql.clear();
    } else {
        lCounts->setText(QStringLiteral("记录数：") + QString::number(titles));
        m_sql = ZskExportList::printStatement(where, order);
    }
    lCounts->adjustSize();
}

void ZSKListFrm::showOrder()
{
    if (!m_order) {
        m_order = new OrderbyFrm([this]() -> OrderbyHost * { return this; }, this);
        m_order->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_order->show();
    m_order->raise();
}

void ZSKListFrm::PrintRpt()
{
    if (m_sql.isEmpty())
        return;
    Connection conn;
    if (ConnectDatabase(conn) != 0)
        return;
    ReportData data;
    {
        QSqlQuery q;
        if (!conn.execStreamed(m_sql, m_where.values, &q)) {
            const QString error = conn.errorText();
            conn.close();
            unexpectedError(error, this);
            return;
        }
        data = ReportData::fromQuery(q);
    }
    conn.close();
    m_lastReport = showReportPreview(this, ZskExportList::report(), std::move(data));
}

void ZSKListFrm::showDetails()
{
    const qint64 id = keyCell(currentRow()).toLongLong();
    if (id <= 0)
        return;
    SCKListFrm::showTitle(&m_details, detailsLook(), window(), id);
}

void ZSKListFrm::ExportZskToMarc()
{
    if (m_exporting)
        return;
    const QString chosen = ui().saveFileName(this, QStringLiteral("导出书库数据为marc格式"), m_fileName,
                                             QStringLiteral("cnmarc_file(*.iso);;all files(*.*)"));
    if (!chosen.isEmpty())
        m_fileName = chosen;
    if (m_fileName.isEmpty()) {
        tell(this, QStringLiteral("请输入要保存marc数据的文件名！"));
        return;
    }
    const QFileInfo target(m_fileName.trimmed());
    if (target.exists() || target.isSymLink()) {
        tell(this, QStringLiteral("选择的路径下已经存在输入的文件名。请重新输入marc数据文件名！"));
        return;
    }
    // The ids of the whole list, the rows not yet shown read now: a reload
    // while the export yields does not change what it writes.
    QList<qint64> ids;
    if (m_list) {
        WaitCursor busy;
        if (!m_list->fetchAll())
            return; // the list has told why
        ids.reserve(m_list->loadedRows());
        for (int r = 0; r < m_list->loadedRows(); ++r)
            ids.append(m_list->row(r).value(0).toLongLong());
    }
    labDaochu->show();
    Connection conn;
    if (ConnectDatabase(conn) != 0)
        return;
    ZskExportRun run;
    if (!run.create(m_fileName)) {
        tell(this, QStringLiteral("无法创建文件") + m_fileName + QStringLiteral("：") + run.errorString());
        return;
    }
    m_exporting = true;
    QPushButton *exportButton = button(Export);
    QPushButton *stop = button(Stop);
    exportButton->setEnabled(false);
    ZskTitleReader reader(conn);
    const qsizetype total = ids.size();
    bool failed = false;
    for (qsizetype i = 1; i <= total; ++i) {
        if (!run.exportTitle(reader, ids[i - 1])) {
            failed = true;
            break;
        }
        labDaochu->setText(QStringLiteral("已经导出：%1(%2%)").arg(i).arg(100 * i / total));
        labDaochu->adjustSize();
        emit exported(i);
        QCoreApplication::processEvents();
        if (!stop->isEnabled()) {
            if (msgBox(QStringLiteral("已经成功导出%1条数据。确定要终止导出吗？").arg(run.written()), MsgButtons::YesNo,
                       MsgIcon::Information, kTip, this)
                == MsgResult::Yes)
                break;
            stop->setEnabled(true);
        }
    }
    const bool closed = run.close();
    conn.close();
    m_exporting = false;
    exportButton->setEnabled(!m_exportLocked);
    if (failed || !closed) {
        tell(this, QStringLiteral("导出没有完成：写入文件") + m_fileName + QStringLiteral("时出错。") + run.errorString());
        return;
    }
    QString end = QStringLiteral("本次操作成功导出%1条数据\r\n以marc格式保存在文件%2中。").arg(run.written()).arg(m_fileName);
    if (!run.skipped().isEmpty())
        end += QStringLiteral("\r\n以下书目无法读取，没有导出（控制号）：\r\n") + run.skipped().join(QStringLiteral("\r\n"));
    tell(this, end);
}

} // namespace korvel::recordfiles
