#include "acquisitions/ui/caigouprintfrm.h"
#include "acquisitions/orderprints.h"
#include "acquisitions/ui/buyforms.h"
#include "acquisitions/ui/orderprintrun.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel::acquisitions {

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QPushButton *command(QWidget *owner, int index, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QStringLiteral("Command1_%1").arg(index));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The supplier print.

CaiGouprintfrm::CaiGouprintfrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CaiGouprintfrm"));
    setWindowTitle(QStringLiteral("采购来源打印"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("采 购 来 源")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setFixedHeight(gridformat::px(350));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int k = 0; k < 2; ++k) {
        QPushButton *b = command(this, k, k == 0 ? QStringLiteral("&A  确定") : QStringLiteral("&C  取消"));
        connect(b, &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    loadSuppliers();
}

void CaiGouprintfrm::loadSuppliers()
{
    Connection conn;
    OrderPrints prints(conn);
    std::optional<QStringList> names;
    if (!conn.open(gConnectionString) || !(names = prints.suppliers())) {
        unexpectedErrorCritical(conn.isOpen() ? prints.errorText() : conn.errorText(), this);
        names = QStringList();
    }
    m_grid->clearContents();
    m_grid->setRowCount(std::max<int>(1, int(names->size())));
    for (int r = 0; r < names->size(); ++r)
        m_grid->setItem(r, 0, new QTableWidgetItem(names->at(r)));
    fitColumn();
    m_grid->setCurrentCell(0, 0);
}

void CaiGouprintfrm::fitColumn()
{
    const int rowHeight = m_grid->rowCount() > 0 ? m_grid->rowHeight(0) : 0;
    m_grid->setColumnWidth(0, gridformat::restWidth(m_grid->width(), m_grid->height(), rowHeight,
                                                    m_grid->rowCount(), 0));
}

void CaiGouprintfrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumn();
}

void CaiGouprintfrm::Command1_Click(int index)
{
    if (index != 0) {
        close();
        return;
    }
    const QTableWidgetItem *item = m_grid->item(std::max(0, m_grid->currentRow()), 0);
    printOrderListBySupplier(this, item ? item->text() : QString());
}

// The date print.

CaiGoufindDatefrm::CaiGoufindDatefrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CaiGoufindDatefrm"));
    setWindowTitle(QStringLiteral("采购打印（按日期）"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
    auto *prompt = new QLabel(QStringLiteral("请输入需打印日期："), this);
    auto *boxes = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("lDate_%1").arg(i));
        box->setInputMask(QStringLiteral("9999-99-99; "));
        box->installEventFilter(this);
        m_dates[i] = box;
        boxes->addWidget(box);
        if (i == 0) {
            auto *dash = new QLabel(QStringLiteral("-"), this);
            dash->setStyleSheet(QStringLiteral("color: #800000;"));
            boxes->addWidget(dash);
        }
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int k = 0; k < 2; ++k) {
        QPushButton *b = command(this, k, k == 0 ? QStringLiteral("&A  确定") : QStringLiteral("&X  取消"));
        connect(b, &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
}

bool CaiGoufindDatefrm::isEmptyBox(int i) const
{
    return m_dates[i]->displayText().trimmed() == QLatin1String("-  -");
}

bool CaiGoufindDatefrm::lDate_LostFocus(int i)
{
    if (isEmptyBox(i) || QDate::fromString(m_dates[i]->text(), kDateFormat).isValid())
        return true;
    m_checking = true;
    msgBox(QStringLiteral("无效日期时间格式，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
    m_dates[i]->clear();
    m_dates[i]->setFocus();
    m_checking = false;
    return false;
}

void CaiGoufindDatefrm::Command1_Click(int index)
{
    if (index != 0) {
        close();
        return;
    }
    QDate dates[2];
    for (int i = 0; i < 2; ++i) {
        if (isEmptyBox(i)) {
            msgBox(QStringLiteral("请输入打印查找日期，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
            m_dates[i]->setFocus();
            return;
        }
        if (!lDate_LostFocus(i))
            return;
        dates[i] = QDate::fromString(m_dates[i]->text(), kDateFormat);
    }
    printOrderListByDates(this, dates[0], dates[1]);
}

bool CaiGoufindDatefrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && !m_checking) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && !m_checking) {
        for (int i = 0; i < 2; ++i)
            if (watched == m_dates[i])
                lDate_LostFocus(i);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit *>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void registerOrderPrintDialogs()
{
    buyForms().registerForm(QStringLiteral("CaiGouprintfrm"),
                            [](QWidget *parent, int) -> QWidget * { return new CaiGouprintfrm(parent); });
    buyForms().registerForm(QStringLiteral("CaiGoufindDatefrm"),
                            [](QWidget *parent, int) -> QWidget * { return new CaiGoufindDatefrm(parent); });
}

} // namespace korvel::acquisitions
