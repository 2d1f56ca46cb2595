#include "acquisitions/ui/loadcheckdatafrm.h"
#include "acquisitions/duplicatecheck.h"
#include "acquisitions/orderentry.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/isbn.h"
#include "common/ui/gridformat.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel::acquisitions {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
}

loadCheckDatafrm::loadCheckDatafrm(QWidget *orderForm, OrderBoxes *order, QWidget *parent)
    : QDialog(parent ? parent : orderForm), m_orderForm(orderForm), m_order(order)
{
    setObjectName(QStringLiteral("loadCheckDatafrm"));
    setWindowTitle(QStringLiteral("检索结果"));
    resize(gridformat::px(9975), gridformat::px(4155));
    if (orderForm)
        setGeometry(orderForm->x(), orderForm->y() + gridformat::px(400), orderForm->width(), orderForm->height());

    m_grid = new QTableWidget(1, 7, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setHorizontalHeaderLabels(DuplicateCheck::headers());
    m_grid->setColumnHidden(0, true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->viewport()->installEventFilter(this);

    m_isbn = new QRadioButton(QStringLiteral("ISBN(&1)"), this);
    m_isbn->setObjectName(QStringLiteral("Option1_1"));
    m_title = new QRadioButton(QStringLiteral("书名(&2)"), this);
    m_title->setObjectName(QStringLiteral("Option1_0"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->installEventFilter(this);
    m_isbn->setChecked(true);
    connect(m_isbn, &QRadioButton::clicked, this, [this] { chooseIsbn(true); });
    connect(m_title, &QRadioButton::clicked, this, [this] { chooseIsbn(false); });

    auto *row = new QHBoxLayout;
    row->addWidget(m_isbn);
    row->addWidget(m_title);
    row->addWidget(m_text, 1);
    static const char *const captions[4] = {"&A  确定", "&N  新增", "&C  套录", "&X  取消"};
    for (int k = 0; k < 4; ++k) {
        m_buttons[k] = new QPushButton(QString::fromUtf8(captions[k]), this);
        m_buttons[k]->setObjectName(QStringLiteral("Command1_%1").arg(k));
        m_buttons[k]->setAutoDefault(false);
        connect(m_buttons[k], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
        row->addWidget(m_buttons[k]);
    }
    m_buttons[1]->setEnabled(false);
    m_buttons[2]->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(row);
    m_text->setFocus();
}

void loadCheckDatafrm::chooseIsbn(bool isbn)
{
    (isbn ? m_isbn : m_title)->setChecked(true);
    m_text->clear();
    m_text->setFocus();
}

void loadCheckDatafrm::Text1_LostFocus()
{
    QString text = m_text->text().trimmed();
    // A bare ISBN whose own check character is wrong stays as typed.
    if (!text.isEmpty() && m_isbn->isChecked() && checkBareIsbn(text) != BareIsbnCheck::Wrong)
        text = hyphenateISBN(text);
    if (text != m_text->text())
        m_text->setText(text);
}

void loadCheckDatafrm::Command1_Click(int index)
{
    switch (index) {
    case 0:
        Text1_LostFocus();
        if (m_text->text().isEmpty()) {
            msgBox(QStringLiteral("请输入查询条件，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
            m_text->setFocus();
            return;
        }
        m_searchByIsbn = m_isbn->isChecked();
        m_searchText = m_text->text();
        loadData();
        break;
    case 1:
        prepareNewOrder(false);
        break;
    case 2:
        copyFoundRecord();
        break;
    default:
        reject();
        break;
    }
}

void loadCheckDatafrm::loadData()
{
    Connection conn;
    DuplicateCheck check(conn);
    std::optional<QList<QStringList>> rows;
    if (!conn.open(gConnectionString) || !(rows = check.search(m_searchText, m_searchByIsbn))) {
        unexpectedError(conn.isOpen() ? check.errorText() : conn.errorText(), this);
        return;
    }
    conn.close();
    if (rows->isEmpty()) {
        prepareNewOrder(true);
        return;
    }
    m_grid->clearContents();
    m_grid->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r)
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem(rows->at(r).at(c));
            if (c == 1 || c == 4 || c == 5)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    m_buttons[1]->setEnabled(true);
    m_buttons[2]->setEnabled(true);
    m_grid->selectRow(0);
    m_grid->setCurrentCell(0, 1);
    m_grid->setFocus();
}

void loadCheckDatafrm::prepareNewOrder(bool lookUpPublisher)
{
    OrderBoxes *order = m_orderForm ? m_order : nullptr;
    if (!order)
        return;
    order->beginNewOrder();
    for (int i = 1; i <= kBatchBox; ++i)
        order->setBoxText(i, QString());
    if (m_searchByIsbn) {
        order->setBoxText(kIsbnBox, m_searchText);
        if (lookUpPublisher) {
            Connection conn;
            OrderStore store(conn);
            if (conn.open(gConnectionString))
                if (const auto found = store.publisherOfIsbn(m_searchText)) {
                    order->setBoxText(kPublisherBox, found->publisher);
                    order->setBoxText(kPlaceBox, found->place);
                }
        }
    } else {
        order->setBoxText(kTitleBox, m_searchText);
    }
    order->setBoxText(kOrderDateBox, SubLib::GetServerDate().date().toString(QStringLiteral("yyyy-MM-dd")));
    accept();
    if (lookUpPublisher)
        order->setBoxText(kSupplierBox, order->boxText(kPublisherBox));
}

void loadCheckDatafrm::copyFoundRecord()
{
    OrderBoxes *order = m_orderForm ? m_order : nullptr;
    const int row = m_grid->currentRow();
    const QTableWidgetItem *idItem = row >= 0 ? m_grid->item(row, 0) : nullptr;
    if (!order || !idItem || idItem->text().isEmpty())
        return; // no found record
    const QString status = m_grid->item(row, 1) ? m_grid->item(row, 1)->text() : QString();
    Connection conn;
    DuplicateCheck check(conn);
    std::optional<QStringList> boxes;
    if (!conn.open(gConnectionString) || !(boxes = check.copyFoundRecord(status, idItem->text()))) {
        unexpectedError(conn.isOpen() ? check.errorText() : conn.errorText(), this);
        return;
    }
    if (boxes->isEmpty()) {
        msgBox(QStringLiteral("数据操作过程中错误，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
        return;
    }
    order->beginNewOrder();
    for (int i = 0; i <= kBatchBox; ++i)
        order->setBoxText(i, QString());
    for (int i = 0; i < boxes->size(); ++i)
        if (!boxes->at(i).isEmpty())
            order->setBoxText(i, boxes->at(i));
    order->setBoxText(kOrderDateBox, SubLib::GetServerDate().date().toString(QStringLiteral("yyyy-MM-dd")));
    accept();
    order->setBoxText(kSupplierBox, order->boxText(kPublisherBox));
}

void loadCheckDatafrm::popup(const QPoint &at)
{
    const int chosen =
        ui().popupMenu(this, {QStringLiteral("&C  套录"), QStringLiteral("-"), QStringLiteral("&X  取消")}, at);
    if (chosen == 1)
        copyFoundRecord();
    else if (chosen == 3)
        reject();
}

void loadCheckDatafrm::done(int result)
{
    QDialog::done(result);
    if (m_orderForm)
        if (QLineEdit *b = m_order->box(kSupplierBox))
            b->setFocus();
}

bool loadCheckDatafrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::FocusOut)
            Text1_LostFocus();
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    } else if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel::acquisitions
