#include "acquisitions/ui/cggysdofrm.h"
#include "common/ui/boxfocus.h"
#include "acquisitions/suppliers.h"
#include "acquisitions/ui/putgridrow.h"
#include "common/ui/listtools.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel::acquisitions {

namespace {

const QString kPrompt = QStringLiteral("操作提示");
QPointer<cgGYSdofrm> g_open;

struct Field { const char *label; int limit; };
const Field kFields[8] = {{"单位名称：", 30}, {"所在城市：", 10}, {"通讯地址：", 30}, {"邮政编码：", 6},
                          {"  电  话：", 15}, {"  传  真：", 15}, {"电子邮件：", 15}, {"  网  址：", 15}};

// A save that wrote no row says so; a database error is "添加错误".
void saveFailed(QWidget *parent, const QString &reason, const QString &noRowText)
{
    if (reason == noRowText)
        msgBox(reason, MsgButtons::Ok, MsgIcon::Critical, kPrompt, parent);
    else
        msgBox(QStringLiteral("错误:") + reason + QStringLiteral("。"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("添加错误"), parent);
}

} // namespace

cgGYSdofrm::cgGYSdofrm(int mode, QWidget *parent) : QWidget(parent, Qt::Window), doLeibie(mode)
{
    setObjectName(QStringLiteral("cgGYSdofrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowTitle(mode == 0 || mode == 2 ? QStringLiteral("增加供应商资料") : QStringLiteral("修改供应商资料"));
    resize(gridformat::px(6255), gridformat::px(4185));
    auto *grid = new QGridLayout;
    m_changed = QList<bool>(9, false);
    for (int i = 0; i < 8; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kFields[i].label), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        auto *b = new QLineEdit(this);
        b->setObjectName(QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(b, kFields[i].limit);
        b->installEventFilter(this);
        connect(b, &QLineEdit::textChanged, this, [this, i] {
            if (doLeibie == 1 && !m_loading)
                m_changed[i] = true;
        });
        grid->addWidget(label, i, 0);
        grid->addWidget(b, i, 1);
        m_boxes << b;
    }
    auto *typeLabel = new QLabel(QStringLiteral("  类  型："), this);
    typeLabel->setObjectName(QStringLiteral("Label1_8"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("Combo1"));
    m_type->addItems(SupplierStore::types());
    m_type->setCurrentIndex(-1);
    m_type->installEventFilter(this);
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        if (doLeibie == 1 && !m_loading)
            m_changed[8] = true;
    });
    grid->addWidget(typeLabel, 8, 0);
    grid->addWidget(m_type, 8, 1);
    auto *row = new QHBoxLayout;
    static const char *const captions[3] = {"&A  保存增加", "&S   保存", "&X   关闭"};
    for (int k = 0; k < 3; ++k) {
        auto *b = new QPushButton(QString::fromUtf8(captions[k]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(k));
        connect(b, &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
        row->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(row);
}

cgGYSdofrm::~cgGYSdofrm() = default;

cgGYSdofrm *cgGYSdofrm::openForm()
{
    return g_open;
}

cgGYSdofrm *cgGYSdofrm::openForList(QTableWidget *listGrid, bool edit)
{
    if (!edit || !g_open) {
        delete g_open;
        g_open = new cgGYSdofrm(edit ? 1 : 0);
    }
    g_open->m_list = listGrid;
    g_open->m_orderBox = nullptr;
    if (edit) {
        g_open->doLeibie = 1;
        g_open->loadData();
    }
    g_open->show();
    g_open->setWindowState(Qt::WindowNoState);
    return g_open;
}

cgGYSdofrm *cgGYSdofrm::openForOrder(const QString &name, QLineEdit *orderSupplierBox)
{
    delete g_open;
    g_open = new cgGYSdofrm(2);
    g_open->m_orderBox = orderSupplierBox;
    g_open->m_boxes[0]->setText(name);
    g_open->show();
    return g_open;
}

QStringList cgGYSdofrm::values() const
{
    QStringList v;
    for (QLineEdit *b : m_boxes)
        v << b->text();
    v << m_type->currentText();
    return v;
}

void cgGYSdofrm::loadData()
{
    if (!m_list)
        return;
    const int row = m_list->currentRow();
    m_loading = true;
    for (int i = 0; i < 8; ++i)
        m_boxes[i]->setText(cellText(m_list, row, i));
    const QTableWidgetItem *type = m_list->item(row, 8);
    const int index = type ? m_type->findText(type->text()) : -1;
    if (index >= 0)
        m_type->setCurrentIndex(index);
    m_loading = false;
    doName = m_lastFreeName = m_boxes[0]->text();
    setWindowTitle(QStringLiteral("修改供应商资料"));
    m_changed.fill(false);
}

void cgGYSdofrm::resetForAdd()
{
    setWindowTitle(QStringLiteral("增加供应商资料"));
    m_loading = true;
    for (QLineEdit *b : std::as_const(m_boxes))
        b->clear();
    m_loading = false;
    doLeibie = 0;
    m_lastFreeName.clear();
    doName.clear();
    m_changed.fill(false);
    m_boxes[0]->setFocus();
}

void cgGYSdofrm::Text1_LostFocus(int i)
{
    QLineEdit *b = m_boxes.value(i);
    if (!b)
        return;
    const QString text = b->text().trimmed();
    if (text != b->text())
        b->setText(text);
    if (i != 0 || text.isEmpty())
        return;
    const bool look = (doLeibie == 0 || doLeibie == 2) ? text != m_lastFreeName
                      : doLeibie == 1                  ? text != doName && text != m_lastFreeName
                                                       : false;
    if (!look)
        return;
    Connection conn;
    SupplierStore store(conn);
    std::optional<bool> found;
    if (!conn.open(gConnectionString) || !(found = store.exists(text))) {
        unexpectedError(conn.isOpen() ? store.errorText() : conn.errorText(), this);
        return;
    }
    if (!*found) {
        m_lastFreeName = text;
        return;
    }
    msgBox(supplierExistsText(text), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
    b->clear();
    m_lastFreeName.clear();
    b->setFocus();
}

bool cgGYSdofrm::insertSupplier()
{
    Connection conn;
    SupplierStore store(conn);
    if (conn.open(gConnectionString) && store.insert(values()))
        return true;
    if (store.nameTaken())
        return nameTakenMeanwhile();
    saveFailed(this, conn.isOpen() ? store.errorText() : conn.errorText(),
               QStringLiteral("供应商资料添加出错，取消该操作。"));
    return false;
}

bool cgGYSdofrm::nameTakenMeanwhile()
{
    // Another desk saved a supplier of this name since the box was left:
    // what the box's check says now.
    QLineEdit *b = m_boxes[0];
    msgBox(supplierExistsText(b->text().trimmed()), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
    b->clear();
    m_lastFreeName.clear();
    b->setFocus();
    return false;
}

bool cgGYSdofrm::updateSupplier()
{
    QList<int> changed;
    for (int i = 0; i < 9; ++i)
        if (m_changed[i])
            changed << i;
    if (changed.isEmpty())
        return true;
    Connection conn;
    SupplierStore store(conn);
    if (conn.open(gConnectionString) && store.update(doName, changed, values()))
        return true;
    if (store.nameTaken())
        return nameTakenMeanwhile();
    saveFailed(this, conn.isOpen() ? store.errorText() : conn.errorText(),
               QStringLiteral("供应商资料修改出错，取消该操作。"));
    return false;
}

void cgGYSdofrm::Command1_Click(int index)
{
    if (index == 2) {
        close();
        return;
    }
    for (int i = 1; i < 8; ++i)
        Text1_LostFocus(i); // trims; the name was checked when it was left
    const QString name = m_boxes[0]->text().trimmed();
    if (name != m_boxes[0]->text())
        m_boxes[0]->setText(name);
    QString message;
    const int missing = validateSupplier(values(), &message);
    if (missing >= 0) {
        msgBox(message, MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
        if (missing == 8)
            m_type->setFocus();
        else
            m_boxes[missing]->setFocus();
        return;
    }
    const QStringList v = values();
    QVariantList row;
    for (const QString &s : v)
        row << s;
    switch (doLeibie) {
    case 0:
        if (!insertSupplier())
            return;
        if (m_list)
            putGridRow(0, m_list, row);
        break;
    case 2:
        if (!insertSupplier())
            return;
        if (m_orderBox)
            m_orderBox->setFocus();
        close();
        return;
    case 1:
        if (!updateSupplier())
            return;
        // Into the row of the supplier this form loaded, wherever the
        // list's current row is now.
        if (m_list && m_changed.contains(true))
            putGridRowOfKey(m_list, doName, row);
        break;
    default:
        return;
    }
    if (index == 1)
        close();
    else
        resetForAdd();
}

void cgGYSdofrm::closeEvent(QCloseEvent *event)
{
    m_lastFreeName.clear();
    doName.clear();
    doLeibie = 6;
    QWidget::closeEvent(event);
}

bool cgGYSdofrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    const int i = b ? int(m_boxes.indexOf(b)) : -1;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((i >= 0 || watched == m_type) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    } else if (i >= 0 && event->type() == QEvent::FocusIn) {
        QMetaObject::invokeMethod(b, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (i >= 0 && leavesBox(event)) {
        Text1_LostFocus(i); // before a click that took the focus acts
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel::acquisitions
