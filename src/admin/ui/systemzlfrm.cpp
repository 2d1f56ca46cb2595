#include "admin/ui/systemzlfrm.h"
#include "admin/ui/systemzladdfrm.h"
#include "common/codetables.h"
#include "common/globals.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "common/ui/listtools.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace korvel {

namespace {
constexpr int px(int twips) { return (twips + 7) / 15; }

} // namespace

SystemZLfrm::SystemZLfrm(const QString &doType, QWidget *parent)
    : QWidget(parent), m_doType(doType)
{
    setObjectName(QStringLiteral("systemZLfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("基本资料->") + m_doType);
    resize(px(11530), px(6570));

    m_grid = makeListGrid(this, 0, 2, true);
    m_grid->horizontalHeader()->setFixedHeight(px(350));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { Command1_Click(2); });

    const char *captions[] = {"&A 增加", "&D 删除", "&E 修改", "&X 关闭"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_buttons[i]->resize(px(1200), px(400));
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    LoadList();
}

void SystemZLfrm::setEmpty()
{
    m_grid->clear();
    m_grid->setRowCount(1);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("序号"), m_doType});
    for (int c = 0; c < 2; ++c) {
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(0, c, item);
    }
}

void SystemZLfrm::LoadList()
{
    WaitCursor wait;
    setEmpty();
    const auto kind = codeKindFromName(m_doType);
    Connection conn;
    if (!kind || SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    CodeTables tables(conn);
    for (const QString &value : tables.list(*kind))
        appendValue(value);
    SubLib::CloseConnection(conn);
    gridFix();
    m_grid->setCurrentCell(0, 0);
    m_grid->selectRow(0);
}

QString SystemZLfrm::valueAt(int row) const
{
    return cellText(m_grid, row, 1);
}

int SystemZLfrm::rowCount() const { return m_grid->rowCount(); }

void SystemZLfrm::appendValue(const QString &value)
{
    int row;
    if (m_grid->rowCount() == 1 && valueAt(0).isEmpty()) {
        row = 0;
    } else {
        row = m_grid->rowCount();
        m_grid->insertRow(row);
    }
    const QString texts[2] = {QString::number(row + 1), value};
    for (int c = 0; c < 2; ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, c, item);
    }
    m_grid->setCurrentCell(row, 0);
    m_grid->selectRow(row);
}

void SystemZLfrm::setCurrentValue(const QString &value)
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    auto *item = new QTableWidgetItem(value);
    item->setTextAlignment(Qt::AlignCenter);
    m_grid->setItem(row, 1, item);
}

void SystemZLfrm::renumber()
{
    const bool numbered = m_grid->item(0, 0) && !m_grid->item(0, 0)->text().isEmpty();
    if (!numbered && m_grid->rowCount() <= 1)
        return;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        auto *item = new QTableWidgetItem(QString::number(r + 1));
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 0, item);
    }
}

void SystemZLfrm::DeleteSelected()
{
    if (msgBox(QStringLiteral("是否确定删除所选的'") + m_doType + QStringLiteral("'参数？"), MsgButtons::YesNo,
               MsgIcon::Warning, QStringLiteral("操作提示"), this)
        != MsgResult::Yes)
        return;
    const auto kind = codeKindFromName(m_doType);
    if (!kind)
        return;
    WaitCursor wait;
    Connection conn;
    if (!conn.open(gConnectionString)) {
        unexpectedError(conn.errorText(), this);
        return;
    }
    const auto [first, last] = selectedRowSpan(m_grid, m_grid->currentRow());
    CodeTables tables(conn);
    // Bottom row first, one statement each, no transaction; a value no row
    // holds any more was deleted at another desk.
    DeletedRows done;
    bool failed = false;
    for (int row = last; row >= first && row >= 0; --row) {
        const int removed = tables.remove(*kind, valueAt(row));
        if (removed < 0) {
            unexpectedError(tables.errorText(), this);
            failed = true;
            break;
        }
        ++(removed > 0 ? done.deleted : done.gone);
        if (m_grid->rowCount() == 1)
            setEmpty();
        else
            m_grid->removeRow(row);
    }
    conn.close();
    wait.release();
    renumber();
    const int current = qBound(0, m_grid->currentRow(), m_grid->rowCount() - 1);
    m_grid->clearSelection();
    m_grid->setCurrentCell(current, 0);
    m_grid->selectRow(current);
    gridFix();
    if (!failed)
        tellGoneRows(done, QStringLiteral("操作提示"), this);
}

void SystemZLfrm::gridFix()
{
    m_grid->setColumnWidth(0, px(2000));
    const int rowHeight = m_grid->rowCount() > 0 ? m_grid->rowHeight(0) : 1;
    const bool fit = rowHeight > 0 && (m_grid->height() - px(350)) / rowHeight > m_grid->rowCount();
    m_grid->setColumnWidth(1, qMax(0, m_grid->width() - px(2000) - (fit ? px(80) : px(360))));
}

void SystemZLfrm::Command1_Click(int index)
{
    switch (index) {
    case 0: {
        SystemZLaddfrm dlg(this, QStringLiteral("A"), this);
        ui().execDialog(&dlg);
        break;
    }
    case 1: {
        const int row = m_grid->currentRow();
        const auto cell = [this](int r) { return cellText(m_grid, r, 0); };
        int other = row;
        for (const QTableWidgetSelectionRange &r : m_grid->selectedRanges())
            other = r.topRow() == row ? r.bottomRow() : r.topRow();
        if (cell(row).isEmpty() && cell(other).isEmpty())
            return;
        DeleteSelected();
        break;
    }
    case 2: {
        SystemZLaddfrm dlg(this, QStringLiteral("E"), this);
        dlg.text()->setText(valueAt(m_grid->currentRow()));
        ui().execDialog(&dlg);
        break;
    }
    case 3:
        close();
        break;
    }
}

void SystemZLfrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSpacedButtonRow(this, m_grid, {std::begin(m_buttons), std::end(m_buttons)});
    gridFix();
}

} // namespace korvel
