#include "acquisitions/ui/cggysfrm.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/suppliers.h"
#include "acquisitions/ui/cggysdofrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/uiseam.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel::acquisitions {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
}

cgGYSfrm::cgGYSfrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cgGYSfrm"));
    setWindowTitle(QStringLiteral("采购来源管理"));
    resize(gridformat::px(10530), gridformat::px(6360));
    m_grid = new QTableWidget(1, 9, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setHorizontalHeaderLabels(SupplierStore::headers());
    m_grid->setToolTip(QStringLiteral("<双击>或<回车>“修改”、<Del>“删除”"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->verticalHeader()->hide();
    static const int widths[9] = {2445, 885, 2425, 690, 1200, 1200, 1525, 1525, 735};
    for (int c = 0; c < 9; ++c)
        m_grid->setColumnWidth(c, gridformat::px(widths[c]));
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { Command1_Click(2); });

    auto *row = new QHBoxLayout;
    static const char *const captions[6] = {"&A  增加", "&D  删除", "&U  修改", "&F  查找", "&P  打印", "&X  关闭"};
    for (int k = 0; k < 6; ++k) {
        auto *b = new QPushButton(QString::fromUtf8(captions[k]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(k));
        connect(b, &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
        row->addWidget(b);
    }
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(row);
    // The Delete key anywhere in the list.
    auto *del = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    del->setContext(Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] { Command1_Click(1); });

    loadGridData({}, m_orderby);
}

bool cgGYSfrm::loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby)
{
    Connection conn;
    SupplierStore store(conn);
    std::optional<QList<QStringList>> rows;
    if (!conn.open(gConnectionString) || !(rows = store.list(iiWhere, iiOrderby))) {
        unexpectedError(conn.isOpen() ? store.errorText() : conn.errorText(), this);
        return false;
    }
    m_grid->clearContents();
    m_grid->setRowCount(qMax<int>(1, int(rows->size())));
    for (int r = 0; r < rows->size(); ++r)
        for (int c = 0; c < 9; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rows->at(r).at(c)));
    m_grid->setCurrentCell(0, 0);
    m_grid->selectRow(0);
    m_totalWhere = iiWhere;
    m_orderby = iiOrderby;
    return true;
}

void cgGYSfrm::Command1_Click(int index)
{
    switch (index) {
    case 0:
        cgGYSdofrm::openForList(m_grid, false);
        break;
    case 1:
        deleteSuppliers();
        break;
    case 2:
        editCurrent();
        break;
    case 3:
        BuyFindfrm::findFor(this, QStringLiteral("cggys"), this);
        break;
    case 5:
        close();
        break;
    default:
        break; // 打印 does nothing
    }
}

void cgGYSfrm::editCurrent()
{
    const QTableWidgetItem *key = m_grid->item(m_grid->currentRow(), 0);
    if (!key || key->text().isEmpty())
        return;
    cgGYSdofrm::openForList(m_grid, true);
}

void cgGYSfrm::deleteSuppliers()
{
    QList<int> rows;
    for (const QTableWidgetSelectionRange &range : m_grid->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            if (!rows.contains(r))
                rows << r;
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    QStringList names;
    for (int r : std::as_const(rows))
        if (const QTableWidgetItem *key = m_grid->item(r, 0); key && !key->text().isEmpty())
            names << key->text();
    if (names.isEmpty())
        return;
    if (msgBox(QStringLiteral("是否确定删除所选择的来源资料，是否继续？"), MsgButtons::YesNo, MsgIcon::Critical, kPrompt,
               this)
        != MsgResult::Yes)
        return;
    Connection conn;
    SupplierStore store(conn);
    std::optional<DeletedRows> done;
    if (!conn.open(gConnectionString) || !(done = store.remove(names))) {
        unexpectedError(conn.isOpen() ? store.errorText() : conn.errorText(), this);
        return;
    }
    conn.close();
    // Committed: the rows leave the grid, bottom up; the last one stays as
    // the empty placeholder.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : std::as_const(rows)) {
        if (m_grid->rowCount() > 1) {
            m_grid->removeRow(r);
        } else {
            for (int c = 0; c < m_grid->columnCount(); ++c)
                delete m_grid->takeItem(r, c);
        }
    }
    tellGoneRows(*done, kPrompt, this);
}

void cgGYSfrm::popup(const QPoint &at)
{
    const QStringList items = {QStringLiteral("增加"), QStringLiteral("-"),    QStringLiteral("删除"),
                               QStringLiteral("修改"), QStringLiteral("-"),    QStringLiteral("查找"),
                               QStringLiteral("打印"), QStringLiteral("-"),    QStringLiteral("关闭")};
    static const int button[10] = {-1, 0, -1, 1, 2, -1, 3, 4, -1, 5};
    const int chosen = ui().popupMenu(this, items, at);
    if (chosen >= 1 && chosen <= 9 && button[chosen] >= 0) {
        Command1_Click(button[chosen]);
    }
}

bool cgGYSfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1_Click(2);
            return true;
        }
    } else if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel::acquisitions
