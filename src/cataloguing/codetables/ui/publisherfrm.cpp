#include "cataloguing/codetables/ui/publisherfrm.h"
#include "cataloguing/codetables/ui/publisheradd.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/listtools.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

namespace korvel {

namespace {
using gridformat::px;

} // namespace

publisherfrm::publisherfrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("publisherfrm"));
    setWindowTitle(QStringLiteral("出版社管理"));
    resize(px(11530), px(6570));

    m_grid = makeListGrid(this, 0, 0, true);
    gridformat::applyFormat(m_grid, QStringLiteral("ID号|出版编号|出 版 地|出  版  社"));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { CmdDcgl_Click(3); });

    static const char *const captions[5] = {"&A 添加", "&D 删除", "&X 关闭", "&E 修改", "&F 查找"};
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        m_buttons[i]->setObjectName(QStringLiteral("CmdDcgl_%1").arg(i));
        m_buttons[i]->resize(px(1200), px(400));
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { CmdDcgl_Click(i); });
    }
    loadData(SqlWhere(), QString());
}

void publisherfrm::loadData(const SqlWhere &where, const QString &orderby)
{
    WaitCursor wait;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    Publishers publishers(conn);
    QList<PublisherRow> rows;
    if (!publishers.list(where, orderby, &rows)) {
        unexpectedError(publishers.errorText(), this);
        return;
    }
    SubLib::CloseConnection(conn);
    m_grid->clearContents();
    m_grid->setRowCount(qMax(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        setRow(r, rows.at(r));
    gridFix();
    selectRow(0);
    updateButtons();
}

void publisherfrm::gridFix() { gridformat::applyWidths(m_grid, {2100, 2100, 2100, 0}, 3); }

bool publisherfrm::isEmptyList() const
{
    const QTableWidgetItem *first = m_grid->item(0, 0);
    return !first || first->text().isEmpty();
}

int publisherfrm::rowId(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row, 0);
    return item ? item->text().toInt() : 0;
}

void publisherfrm::setRow(int row, const PublisherRow &publisher)
{
    m_grid->setItem(row, 0, new QTableWidgetItem(QString::number(publisher.id)));
    for (int c = 0; c < 3; ++c)
        m_grid->setItem(row, c + 1, new QTableWidgetItem(publisher.fields[c]));
}

void publisherfrm::selectRow(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    selectWholeRow(m_grid, row);
}

void publisherfrm::updateButtons()
{
    // Nothing to edit in an empty list.
    m_buttons[3]->setEnabled(!isEmptyList());
}

void publisherfrm::appendPublisher(const PublisherRow &row)
{
    int r = 0;
    if (!isEmptyList()) {
        r = m_grid->rowCount();
        m_grid->insertRow(r);
    }
    setRow(r, row);
    selectRow(r);
    m_grid->scrollToItem(m_grid->item(r, 0), QAbstractItemView::PositionAtTop);
    gridFix();
    updateButtons();
}

void publisherfrm::setPublisherFields(int id, const PublisherFields &fields)
{
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (!isEmptyList() && rowId(r) == id) {
            for (int c = 0; c < 3; ++c)
                m_grid->setItem(r, c + 1, new QTableWidgetItem(fields[c]));
        }
    }
}

void publisherfrm::openEntry(int doType)
{
    const int id = doType == 2 ? rowId(m_grid->currentRow()) : 0;
    publisherAdd dlg(this, doType, id, this);
    ui().execDialog(&dlg);
}

void publisherfrm::CmdDcgl_Click(int index)
{
    switch (index) {
    case 0:
        openEntry(1);
        break;
    case 1:
        deleteSelected();
        break;
    case 2:
        // As a child window of the main window, its frame goes with it.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
        break;
    case 3:
        if (!isEmptyList() && m_grid->currentRow() >= 0)
            openEntry(2);
        break;
    case 4: {
        QueryFrm frm(this);
        frm.passForm = this;
        frm.LoadCombo(Publishers::queryFields(), Publishers::queryCaptions(), Publishers::queryTypes());
        frm.setWindowTitle(QStringLiteral("查找"));
        ui().execDialog(&frm);
        break;
    }
    default:
        break;
    }
}

void publisherfrm::deleteSelected()
{
    if (isEmptyList())
        return;
    if (msgBox(QStringLiteral("是否确定删除所选出版社资料？"), MsgButtons::YesNo, MsgIcon::Warning,
               QStringLiteral("操作提示"), this)
        != MsgResult::Yes)
        return;
    auto [first, last] = selectedRowSpan(m_grid, qMax(0, m_grid->currentRow()));
    last = qMin(last, m_grid->rowCount() - 1);
    QList<int> ids;
    for (int row = last; row >= first; --row)
        ids << rowId(row);

    Connection conn;
    QString error;
    std::optional<DeletedRows> done;
    if (!conn.open(gConnectionString)) {
        error = conn.errorText();
    } else {
        Publishers publishers(conn);
        done = publishers.remove(ids);
        if (!done)
            error = publishers.errorText();
    }
    if (!error.isEmpty()) {
        // All or none: the list still shows what the table holds.
        msgBox(error, MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("操作错误"), this);
        return;
    }
    conn.close();
    for (int row = last; row >= first; --row) {
        if (m_grid->rowCount() == 1)
            m_grid->clearContents();
        else
            m_grid->removeRow(row);
    }
    selectRow(qMin(first, m_grid->rowCount() - 1));
    gridFix();
    updateButtons();
    tellGoneRows(*done, QStringLiteral("操作提示"), this);
}

void publisherfrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSpacedButtonRow(this, m_grid, {std::begin(m_buttons), std::end(m_buttons)});
    gridFix();
}

} // namespace korvel
