#include "circulation/reports/ui/cqlistfrm.h"

#include "circulation/reports/ui/overdueprint.h"
#include "circulation/reports/ui/showstylefrm.h"
#include "common/database.h"
#include "common/ui/gridformat.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::OverdueLoans;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kFormat = QStringLiteral(
    "读者证号  |读者姓名|读者单位  |<书名              |<著者   |条码号|借书日期  |应还日期  ");
constexpr int kEmptyRows = 23;  // under the header row

} // namespace

QString CQListFrm::GroupKey;
QPointer<CQListFrm> CQListFrm::s_instance;

CQListFrm::CQListFrm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CQListFrm"));
    setWindowTitle(QStringLiteral("超期统计结果"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(gridformat::px(9015), gridformat::px(4335));

    auto button = [this](const QString &name, const QString &text, void (CQListFrm::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("CmdList"), QStringLiteral("&L 打印报表"), &CQListFrm::PrintList));
    row->addWidget(button(QStringLiteral("cmdToExcel"), QStringLiteral("&E 输出到excel"), &CQListFrm::cmdToExcel_Click));
    row->addWidget(button(QStringLiteral("CmdPrintRpt"), QStringLiteral("&P 打印催还单"), &CQListFrm::CmdPrintRpt_Click));
    auto *quit = new QPushButton(QStringLiteral("&X 关闭"), this);
    quit->setObjectName(QStringLiteral("CmdQuit"));
    connect(quit, &QPushButton::clicked, this, [this] { close(); });
    row->addWidget(quit);
    auto *caption = new QLabel(QStringLiteral("记录数："), this);
    caption->setObjectName(QStringLiteral("Label1"));
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Highlight));
    caption->setPalette(pal);
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("iRowCount"));
    pal = m_count->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    m_count->setPalette(pal);
    row->addWidget(caption);
    row->addWidget(m_count);
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(row);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { close(); });
    ResetGrid();
}

CQListFrm::~CQListFrm() = default;

CQListFrm *CQListFrm::instance()
{
    if (!s_instance)
        s_instance = new CQListFrm;
    return s_instance;
}

void CQListFrm::ResetGrid()
{
    m_grid->clearContents();
    m_grid->setRowCount(kEmptyRows);
    gridformat::applyFormat(m_grid, kFormat);
    gridformat::fitToCaptions(m_grid);
}

void CQListFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    ResetGrid();
    m_savedWhere = where;
    m_savedOrderby = orderby;
    const circulation::OverdueStatement s = OverdueLoans::resultList(where, orderby);
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QList<QStringList> rows;
    QString error;
    const bool ok = OverdueLoans::rows(conn, s, {6, 7}, &rows, &error);
    // Columns of the grid: every column of the statement but cqday.
    m_savedSql = ok && !rows.isEmpty() ? s : circulation::OverdueStatement{};
    if (m_grid->rowCount() < int(rows.size()))
        m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 8; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    m_count->setText(QString::number(rows.size()));
    if (!ok)
        unexpectedError(error, this);
}

void CQListFrm::PrintList()
{
    if (m_savedSql.isEmpty()) {
        msgBox(QStringLiteral("没有需要打印的信息！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    overdue::printList(this, m_savedSql);
}

void CQListFrm::CmdPrintRpt_Click()
{
    if (m_savedSql.isEmpty()) {
        msgBox(QStringLiteral("没有需要打印的信息！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    // The dialog sets the style on every way out; a dialog that never ran
    // leaves none.
    GroupKey.clear();
    ShowStyleFrm style(this);
    ui().execDialog(&style);
    if (GroupKey.isEmpty())
        return;
    PrintNotices();
}

void CQListFrm::PrintNotices()
{
    overdue::printNotices(this, GroupKey, m_savedWhere, m_savedOrderby);
}

void CQListFrm::cmdToExcel_Click()
{
    if (m_savedSql.isEmpty()) {
        msgBox(QStringLiteral("没有需要输出的信息！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    overdue::exportList(this, m_savedWhere, m_savedOrderby);
}

} // namespace korvel
