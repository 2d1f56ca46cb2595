#include "cataloguing/codetables/ui/bmcsfrm.h"
#include "cataloguing/codetables/ui/addcodefrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/uiseam.h"
#include "common/ui/listtools.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
}

BmcsFrm::BmcsFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("BmcsFrm"));
    setWindowTitle(QStringLiteral("编目参数设置"));

    auto *options = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < CodeTablePages::kPages; ++i) {
        m_options[i] = new QRadioButton(CodeTablePages::page(i).option, this);
        m_options[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        group->addButton(m_options[i], i);
        options->addWidget(m_options[i]);
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }

    m_grid = makeListGrid(this, 0, 2, true);

    m_add = new QPushButton(QStringLiteral("增 加"), this);
    m_add->setObjectName(QStringLiteral("CmdAdd"));
    m_del = new QPushButton(QStringLiteral("删 除"), this);
    m_del->setObjectName(QStringLiteral("CmdDel"));
    m_quit = new QPushButton(QStringLiteral("退 出"), this);
    m_quit->setObjectName(QStringLiteral("CmdQuit"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_add, m_del, m_quit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    connect(m_add, &QPushButton::clicked, this, &BmcsFrm::CmdAdd_Click);
    connect(m_del, &QPushButton::clicked, this, &BmcsFrm::CmdDel_Click);
    // 退 出 and Esc close the dialog.
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(buttons);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(options);
    lay->addLayout(body, 1);
    resize(560, 380);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void BmcsFrm::Option1_Click(int Index)
{
    if (Index == m_index)
        return;
    m_index = Index;
    checkOption(Index);
}

void BmcsFrm::checkOption(int iInt)
{
    if (iInt >= 0 && iInt < CodeTablePages::kPages)
        doType = CodeTablePages::page(iInt).doType;
    loadData();
}

void BmcsFrm::loadData()
{
    const int index = CodeTablePages::indexOf(doType);
    if (index < 0)
        return;
    m_grid->clearContents();
    m_grid->setRowCount(0);
    Connection conn;
    QList<CodeRow> rows;
    bool ok = conn.open(gConnectionString);
    QString error = conn.errorText();
    if (ok) {
        CodeTablePages pages(conn);
        ok = pages.list(index, &rows);
        error = pages.errorText();
        conn.close();
    }
    for (const CodeRow &r : std::as_const(rows))
        appendEntry(r);
    if (m_grid->rowCount() == 0)
        m_grid->setRowCount(1);
    grid_Fix();
    grid_Width();
    selectCurrentRow();
    if (!ok)
        unexpectedError(error, this);
}

void BmcsFrm::grid_Fix()
{
    const int index = CodeTablePages::indexOf(doType);
    if (index < 0)
        return;
    const CodePage &p = CodeTablePages::page(index);
    gridformat::applyFormat(m_grid, p.headers[0] + QLatin1Char('|') + p.headers[1]);
    m_options[index]->setChecked(true);
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
}

void BmcsFrm::grid_Width() { gridformat::applyWidths(m_grid, {900, 0}, 1); }

bool BmcsFrm::isEmptyList() const
{
    const QTableWidgetItem *first = m_grid->item(0, 0);
    return m_grid->rowCount() <= 1 && (!first || first->text().isEmpty());
}

int BmcsFrm::rowId(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void BmcsFrm::setRow(int row, const CodeRow &entry)
{
    for (int c = 0; c < 2; ++c) {
        auto *item = new QTableWidgetItem(entry.cells[c]);
        if (c == 0)
            item->setData(Qt::UserRole, entry.id);
        m_grid->setItem(row, c, item);
    }
}

void BmcsFrm::appendEntry(const CodeRow &row)
{
    if (isEmptyList() && m_grid->rowCount() == 1) {
        setRow(0, row);
    } else {
        m_grid->insertRow(m_grid->rowCount());
        setRow(m_grid->rowCount() - 1, row);
    }
    grid_Width();
}

void BmcsFrm::selectCurrentRow()
{
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : 0;
    if (row >= m_grid->rowCount())
        return;
    m_grid->clearSelection();
    m_grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, m_grid->columnCount() - 1), true);
}

void BmcsFrm::CmdAdd_Click()
{
    const int index = CodeTablePages::indexOf(doType);
    if (index < 0)
        return;
    std::unique_ptr<AddCodeFrm> dlg(makeCodeEntryDialog(index, this));
    ui().execDialog(dlg.get());
}

void BmcsFrm::CmdDel_Click()
{
    const int index = CodeTablePages::indexOf(doType);
    if (index < 0 || isEmptyList())
        return;
    // From the current row to where the selection ends, whichever comes first.
    auto [first, last] = selectedRowSpan(m_grid, qMax(0, m_grid->currentRow()));
    last = qMin(last, m_grid->rowCount() - 1);
    const QString text = first == last
                             ? QStringLiteral("是否确定删除第 %1 行记录？").arg(first + 1)
                             : QStringLiteral("是否确定删除第 %1 行到第 %2 行记录？").arg(first + 1).arg(last + 1);
    if (msgBox(text, MsgButtons::YesNo, MsgIcon::Warning, kPrompt, this) != MsgResult::Yes)
        return;

    QList<int> ids;
    for (int row = last; row >= first; --row)
        ids << rowId(row);
    Connection conn;
    if (!conn.open(gConnectionString)) {
        unexpectedError(conn.errorText(), this);
        return;
    }
    CodeTablePages pages(conn);
    const std::optional<DeletedRows> done = pages.remove(index, ids);
    if (!done) {
        // Nothing was deleted: the list stays as it is.
        unexpectedError(pages.errorText(), this);
        return;
    }
    conn.close();
    for (int row = last; row >= first; --row) {
        if (m_grid->rowCount() == 1) {
            m_grid->clearContents();
        } else {
            m_grid->removeRow(row);
        }
    }
    m_grid->setCurrentCell(qMin(first, m_grid->rowCount() - 1), 0);
    selectCurrentRow();
    grid_Width();
    tellGoneRows(*done, kPrompt, this);
}

void BmcsFrm::done(int result)
{
    m_index = -1;
    doType.clear();
    QDialog::done(result);
}

void BmcsFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    grid_Width();
}

} // namespace korvel
