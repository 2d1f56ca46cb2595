#include "circulation/losses/ui/bookoutfrm.h"
#include "circulation/losses/ui/addbookoutfrm.h"
#include "circulation/losses/writeoffs.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/createmenu.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::WriteOffs;
namespace msg = circulation::writeoffmsg;

namespace {

const QString kFormat = QStringLiteral("^注销编号|^注销日期   |书名                |<著  者  |^条码号    |^价  格|^注销原因 |"
                                       "^操作员 |<备  注       ");
constexpr int kColumns = 9;
constexpr int kBlankRows = 23;

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

BookOutFrm::BookOutFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BookOutFrm"));
    setWindowTitle(QStringLiteral("藏书注销登记"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { EditWriteOff(); });

    m_add = button(this, QStringLiteral("&A 登记"), "CmdAdd");
    m_find = button(this, QStringLiteral("&F 查找"), "CmdFind");
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("Combo1"));
    m_field->setEditable(true);
    m_field->addItems({QStringLiteral("书名"), QStringLiteral("作者"), QStringLiteral("条码号"), QStringLiteral("注销原因"),
                       QStringLiteral("注销日期")});
    m_field->setCurrentText(QStringLiteral("条码号"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setToolTip(QStringLiteral("'%'代表全部记录"));
    m_text->installEventFilter(this);
    m_print = button(this, QStringLiteral("&P 打印"), "CmdPrint");
    m_excel = button(this, QStringLiteral("&E 输出到excel"), "cmdToExcel");
    m_query = button(this, QStringLiteral("&V 检索"), "CmdQuery");
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("iRec"));
    m_quit = button(this, QStringLiteral("&X 关闭"), "CmdQuit");

    connect(m_add, &QPushButton::clicked, this, &BookOutFrm::AddWriteOff);
    connect(m_find, &QPushButton::clicked, this, [this] {
        if (!m_text->text().isEmpty() && !m_field->currentText().isEmpty())
            FindWriteOff();
        else
            m_text->setFocus();
    });
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        if (m_text->text().isEmpty())
            return;
        m_grid->setFocus();
        FindWriteOff();
    });
    connect(m_print, &QPushButton::clicked, this, [this] { PrintWriteOffs(); });
    connect(m_excel, &QPushButton::clicked, this, &BookOutFrm::ExportWriteOffs);
    connect(m_query, &QPushButton::clicked, this, &BookOutFrm::OpenQuery);
    connect(m_quit, &QPushButton::clicked, this, &QWidget::close);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{m_add, m_find, m_field, m_text, m_print, m_excel, m_query})
        bar->addWidget(w);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("记录："), this));
    bar->addWidget(m_count);
    bar->addStretch(1);
    bar->addWidget(m_quit);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, gridformat::px(40), gridformat::px(40));
    v->setSpacing(0);
    v->addWidget(m_grid, 1);
    v->addLayout(bar);

    loadData({}, {});
}

void BookOutFrm::ResetGrid()
{
    m_grid->clear();
    m_grid->setRowCount(kBlankRows);
    gridformat::applyFormat(m_grid, kFormat);
    m_grid->resizeColumnsToContents();
}

void BookOutFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    ResetGrid();
    m_savedWhere = where;
    m_savedOrderby = orderby;
    m_count->setText(QStringLiteral("0"));
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    WriteOffs writeOffs(conn);
    QList<QStringList> rows;
    if (!writeOffs.list(where, orderby, &rows)) {
        unexpectedError(writeOffs.errorText(), this);
        return;
    }
    conn.close();
    if (rows.size() > kBlankRows)
        m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < kColumns; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
        m_grid->item(r, 0)->setData(Qt::UserRole, rows.at(r).at(0).toLongLong());
    }
    // Sized by what it lists: a column sized on the blank grid cuts a long
    // barcode or price.
    m_grid->resizeColumnsToContents();
    m_count->setText(QString::number(rows.size()));
}

qint64 BookOutFrm::rowId(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? m_grid->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void BookOutFrm::ReloadList()
{
    loadData(m_savedWhere, m_savedOrderby);
}

void BookOutFrm::FindWriteOff()
{
    const std::optional<SqlWhere> filter =
        WriteOffs::findFilter(QueryBuilder::dialectForSetting(gConnectionString), m_field->currentText(),
                              m_text->text());
    if (filter)
        loadData(*filter, WriteOffs::findOrder());
}

void BookOutFrm::OpenQuery()
{
    QueryFrm query(this);
    query.passForm = this;
    query.LoadCombo(QStringLiteral("bookname,author,barcode,cause,outdate,operater"),
                    QStringLiteral("书名,作者,条码号,注销原因,注销日期,登记员"),
                    QStringLiteral("字符,字符,字符,字符,日期,字符"));
    ui().execDialog(&query);
}

void BookOutFrm::openEntry(qint64 id)
{
    AddBookOutFrm entry(this);
    entry.SetDataMode(id > 0 ? QStringLiteral("E") : QStringLiteral("A"));
    entry.InfoLoad(id);
    if (id > 0)
        entry.box(3)->setReadOnly(true);
    ui().execDialog(&entry);
    ReloadList();
}

void BookOutFrm::AddWriteOff()
{
    openEntry(0);
}

void BookOutFrm::EditWriteOff()
{
    const qint64 id = rowId(m_grid->currentRow());
    if (id > 0)
        openEntry(id);
}

void BookOutFrm::RestoreWriteOff()
{
    const qint64 id = rowId(m_grid->currentRow());
    if (id <= 0)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    WriteOffs writeOffs(conn);
    if (!writeOffs.restore(id)) {
        unexpectedError(writeOffs.errorText(), this);
        return;
    }
    conn.close();
    ReloadList();
}

bool BookOutFrm::isEmptyList() const
{
    auto text = [this](int c) {
        const QTableWidgetItem *item = m_grid->item(0, c);
        return item ? item->text().trimmed() : QString();
    };
    return text(0).isEmpty() && text(2).isEmpty();
}

ReportPreviewFrm *BookOutFrm::PrintWriteOffs()
{
    if (isEmptyList()) {
        msgBox(msg::nothingToPrint(), MsgButtons::Ok, MsgIcon::Information, msg::prompt(), this);
        return nullptr;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return nullptr;
    WriteOffs writeOffs(conn);
    ReportData data;
    if (!writeOffs.ledgerRows(m_savedWhere, &data)) {
        unexpectedError(writeOffs.errorText(), this);
        return nullptr;
    }
    conn.close();
    if (data.rowCount() == 0)
        return nullptr;
    const QString title = QString::number(SubLib::GetServerDate().date().year()) + QStringLiteral("年度");
    return showReportPreview(this, WriteOffs::ledgerReport(title), std::move(data));
}

void BookOutFrm::ExportWriteOffs()
{
    if (isEmptyList()) {
        msgBox(msg::nothingToExport(), MsgButtons::Ok, MsgIcon::Information, msg::prompt(), this);
        return;
    }
    WaitCursor busy;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const QString sql = WriteOffs::exportSql(conn.dialect(), m_savedWhere);
    conn.close();
    circulation::WriteOffExportRows rows(gConnectionString, sql, m_savedWhere.values);
    exportToExcel(this, WriteOffs::exportLayout(), rows);
}

bool BookOutFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_F) {
            OpenQuery();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Insert) {
            AddWriteOff();
            return true;
        }
    } else if (watched == m_grid->viewport() && event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        const int row = m_grid->rowAt(menuEvent->pos().y());
        if (row >= 0)
            m_grid->setCurrentCell(row, 0);
        CreateMenu menu;
        if (menu.Popup({QStringLiteral("恢复注销")}, this) == 1)
            RestoreWriteOff();
        return true;
    } else if (watched == m_text && event->type() == QEvent::FocusIn) {
        QPalette p = m_text->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::HighlightedText));
        m_text->setPalette(p);
        QMetaObject::invokeMethod(m_text, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (watched == m_text && event->type() == QEvent::FocusOut) {
        m_text->setPalette(QApplication::palette(m_text));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel
