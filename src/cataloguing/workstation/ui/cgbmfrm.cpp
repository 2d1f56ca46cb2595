#include "cataloguing/workstation/ui/cgbmfrm.h"
#include "cataloguing/workstation/acceptedorders.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/uiseam.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <climits>

namespace korvel {

namespace {
constexpr int kTwipsPerPixel = 15;
const int kFixedWidths[7] = {0, 795, 1080, 1485, -1, 630, 1050};
}

CgbmFrm::CgbmFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CgbmFrm"));
    setWindowTitle(QStringLiteral("采购编目"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(8205 / kTwipsPerPixel, 3960 / kTwipsPerPixel);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->installEventFilter(this);

    m_choose = new QPushButton(QStringLiteral("&B  编目"), this);
    m_choose->setObjectName(QStringLiteral("Command1_0"));
    m_close = new QPushButton(QStringLiteral("&X  关闭"), this);
    m_close->setObjectName(QStringLiteral("Command1_1"));
    for (QPushButton *b : {m_choose, m_close})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_choose);
    buttons->addWidget(m_close);
    buttons->addStretch();
    auto *all = new QVBoxLayout(this);
    all->addWidget(m_grid, 1);
    all->addLayout(buttons);

    connect(m_choose, &QPushButton::clicked, this, &CgbmFrm::chooseOrder);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { chooseOrder(); });

    loadOrders();
}

bool CgbmFrm::loadOrders()
{
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(7);
    Connection conn;
    std::optional<QList<AcceptedOrders::Order>> orders;
    if (conn.open(gConnectionString))
        orders = AcceptedOrders::read(conn);
    if (!orders) {
        msgBox(QStringLiteral("读取验收未编目的图书时出现错误！原因如下：\n") + conn.errorText(), MsgButtons::Ok,
               MsgIcon::Information, QStringLiteral("操作提示"), this);
        grid_Fix();
        return false;
    }
    conn.close();
    m_grid->setRowCount(int(orders->size()));
    int row = 0;
    for (const AcceptedOrders::Order &o : *orders) {
        const QString cells[7] = {QString::number(o.cgkid), o.batch, o.zdcode, o.isbn,
                                  o.bookname, o.bookcount, o.tdate};
        for (int c = 0; c < 7; ++c)
            m_grid->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
    grid_Fix();
    grid_Width();
    if (m_grid->rowCount() > 0) {
        m_grid->setCurrentCell(0, 0);
        m_grid->selectRow(0);
    }
    return true;
}

void CgbmFrm::grid_Fix()
{
    // "^cgkid|^批 号|^采购编号|^ISBN|<书  名|^册 数|^验收日期"
    const QString format = QStringLiteral("^cgkid|^批 号|^采购编号|^ISBN|<书  名|^册 数|^验收日期");
    const QStringList cols = format.split(QLatin1Char('|'));
    for (int c = 0; c < cols.size() && c < m_grid->columnCount(); ++c) {
        const QChar a = cols[c].at(0);
        auto *header = new QTableWidgetItem(cols[c].mid(1));
        header->setTextAlignment(Qt::AlignCenter);
        m_grid->setHorizontalHeaderItem(c, header);
        const Qt::Alignment align = a == QLatin1Char('<')   ? Qt::AlignLeft | Qt::AlignVCenter
                                    : a == QLatin1Char('>') ? Qt::AlignRight | Qt::AlignVCenter
                                                            : Qt::AlignCenter;
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (QTableWidgetItem *item = m_grid->item(r, c))
                item->setTextAlignment(align);
    }
    m_grid->horizontalHeader()->setFixedHeight(350 / kTwipsPerPixel);
}

void CgbmFrm::grid_Width()
{
    QHeaderView *h = m_grid->horizontalHeader();
    h->setMinimumSectionSize(0);
    for (int c = 0; c < 7; ++c) {
        if (kFixedWidths[c] >= 0)
            m_grid->setColumnWidth(c, kFixedWidths[c] / kTwipsPerPixel);
    }
    m_grid->setColumnHidden(0, true);
    const int rowHeight = m_grid->rowCount() > 0 ? m_grid->rowHeight(0) : m_grid->verticalHeader()->defaultSectionSize();
    const int title = AcceptedOrders::titleColumnWidth(m_grid->width() * kTwipsPerPixel,
                                                       m_grid->height() * kTwipsPerPixel,
                                                       rowHeight * kTwipsPerPixel, m_grid->rowCount());
    m_grid->setColumnWidth(4, qMax(0, title / kTwipsPerPixel));
}

int CgbmFrm::currentOrderId() const
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return 0;
    const QTableWidgetItem *item = m_grid->item(row, 0);
    bool ok = false;
    const double id = item ? item->text().trimmed().toDouble(&ok) : 0;
    if (!ok || id < INT_MIN || id > INT_MAX)
        return 0;
    return int(qRound64(id));
}

void CgbmFrm::chooseOrder()
{
    const int id = currentOrderId();
    // The list closes before the title form opens, so no modal window
    // stands in front of it.
    accept();
    const catforms::TitleForm &title = catforms::titleForm();
    if (title.openForOrder)
        title.openForOrder(id);
}

void CgbmFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    grid_Width();
}

bool CgbmFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseOrder();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
