#include "circulation/losses/ui/lostmangerfrm.h"
#include "circulation/losses/ui/lostmangeraddfrm.h"
#include "common/database.h"
#include "common/ui/createmenu.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace korvel {

using circulation::LostBooks;
using circulation::LostKey;
namespace msg = circulation::lostmsg;

namespace {

const QString kFormat = QStringLiteral("^条形码|<书     名|^读者单位|^读者证号|^读者姓名|>应罚金额|^登记日期");
constexpr int kColumns = 7;

} // namespace

LostMangerfrm::LostMangerfrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lostMangerfrm"));
    setWindowTitle(QStringLiteral("图书丢失管理"));
    m_grid = makeListGrid(this, 0, 0, false);
    // Index: 0 sort, 2 close, 3 find, 4 basic operations; shown in the
    // order basic operations, sort, find, close.
    const QList<QPushButton *> buttons =
        makeButtons(this, QStringLiteral("Command1_%1"),
                    {{QStringLiteral("&S 简单排序"), [this] { sortList(); }},
                     {},
                     {QStringLiteral("&X 关闭"), [this] { close(); }},
                     {QStringLiteral("&F 查找"), [this] { openQuery(); }},
                     {QStringLiteral("&A 基本操作"), [this] { basicOperations(); }}});
    std::copy(buttons.begin(), buttons.end(), m_buttons);
    m_count = new QLabel(QStringLiteral("记录数：0"), this);
    m_count->setObjectName(QStringLiteral("lCounts"));
    resize(11530 / gridformat::kTwipsPerPixel, 6570 / gridformat::kTwipsPerPixel);
    loadData({}, {});
}

LostMangerAddfrm *LostMangerfrm::registrationForm() const
{
    return m_form;
}

void LostMangerfrm::loadData(const SqlWhere &where, const QString &orderby)
{
    WaitCursor busy;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    LostBooks books(conn);
    QList<QStringList> rows;
    const bool ok = books.list(where, orderby, &rows);
    conn.close();
    m_grid->clear();
    gridformat::applyFormat(m_grid, kFormat);
    putRows(m_grid, rows, 1);
    showCount();
    gridFix();
    selectRow(0);
    if (!ok)
        unexpectedError(books.errorText(), this);
}

void LostMangerfrm::gridFix()
{
    QList<int> widths(kColumns, 1200);
    widths[0] = gridformat::kBarcodeTwips;
    gridformat::applyWidths(m_grid, widths, 1);
}

void LostMangerfrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtonRow(this, m_grid, {m_buttons[4], m_buttons[0], m_buttons[3], m_buttons[2]}, m_count);
    gridFix();
}

bool LostMangerfrm::isEmptyList() const
{
    return cellText(m_grid, 0, 0).isEmpty();
}

void LostMangerfrm::showCount()
{
    m_count->setText(QStringLiteral("记录数：%1").arg(isEmptyList() ? 0 : m_grid->rowCount()));
}

void LostMangerfrm::selectRow(int row)
{
    selectWholeRow(m_grid, row);
}

void LostMangerfrm::openQuery()
{
    showQueryForm(this, this, QStringLiteral("barcode,bookname,readunit,readercode,name,yfjine,createdate"),
                  QStringLiteral("条形码,书名,读者单位,读者证号,读者姓名,应罚金额,登记日期"),
                  QStringLiteral("字符,字符,字符,字符,字符,数字,日期"), QStringLiteral("统计条件"));
}

void LostMangerfrm::sortList()
{
    sortFromMenu(m_grid, this,
                 {QStringLiteral("条 形 码"), QStringLiteral("书    名"), QStringLiteral("读者单位"),
                  QStringLiteral("读者证号"), QStringLiteral("读者姓名"), QStringLiteral("应罚金额"),
                  QStringLiteral("登记日期")},
                 !isEmptyList());
}

void LostMangerfrm::basicOperations()
{
    CreateMenu menu;
    switch (menu.Popup({QStringLiteral("增加"), QStringLiteral("-"), QStringLiteral("删除"), QStringLiteral("-"),
                        QStringLiteral("修改")},
                       this)) {
    case 1:
        addRegistration();
        break;
    case 3:
        deleteRegistrations();
        break;
    case 5:
        editRegistration();
        break;
    default:
        break;
    }
}

void LostMangerfrm::openForm(const QString &mode)
{
    delete m_form;
    QStringList row;
    const int current = qMax(0, m_grid->currentRow());
    for (int c = 0; c < kColumns; ++c)
        row << cellText(m_grid, current, c);
    m_form = new LostMangerAddfrm(mode, row, this);
    connect(m_form, &LostMangerAddfrm::registrationAdded, this, &LostMangerfrm::registrationAdded);
    connect(m_form, &LostMangerAddfrm::registrationRedated, this, &LostMangerfrm::registrationRedated);
    m_form->show();
    m_form->setWindowState(Qt::WindowNoState);
}

void LostMangerfrm::addRegistration()
{
    openForm(QStringLiteral("A"));
}

void LostMangerfrm::editRegistration()
{
    openForm(QStringLiteral("E"));
}

void LostMangerfrm::deleteRegistrations()
{
    if (isEmptyList())
        return;
    if (msgBox(msg::askDelete(), MsgButtons::YesNo, MsgIcon::Warning, msg::prompt(), this) != MsgResult::Yes)
        return;
    WaitCursor busy;
    auto [first, last] = selectedRowSpan(m_grid, m_grid->currentRow());
    first = qMax(0, first);
    QList<LostKey> keys;
    QList<int> rows;
    for (int r = last; r >= first; --r) {
        if (cellText(m_grid, r, 0).isEmpty())
            continue;
        keys << LostKey{cellText(m_grid, r, 3), cellText(m_grid, r, 0)};
        rows << r;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    LostBooks books(conn);
    const std::optional<DeletedRows> done = books.remove(keys);
    if (!done) {
        unexpectedError(books.errorText(), this);
        return;
    }
    conn.close();
    for (int r : rows) {
        if (m_grid->rowCount() > 1) {
            m_grid->removeRow(r);
        } else {
            for (int c = 0; c < kColumns; ++c)
                delete m_grid->takeItem(r, c);
        }
    }
    showCount();
    selectRow(qMin(first, m_grid->rowCount() - 1));
    tellGoneRows(*done, msg::prompt(), this);
}

void LostMangerfrm::registrationAdded(const QStringList &row)
{
    int target = 0;
    if (!isEmptyList()) {
        target = m_grid->rowCount();
        m_grid->setRowCount(target + 1);
    }
    for (int c = 0; c < kColumns && c < row.size(); ++c)
        m_grid->setItem(target, c, new QTableWidgetItem(row.at(c)));
    selectRow(target);
    showCount();
}

void LostMangerfrm::registrationRedated(const LostKey &key, const QString &date)
{
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (cellText(m_grid, r, 0) != key.barcode || cellText(m_grid, r, 3) != key.readercode)
            continue;
        m_grid->setItem(r, 6, new QTableWidgetItem(date));
        selectRow(r);
        return;
    }
}

} // namespace korvel
