#include "recordfiles/ui/tlklistfrm.h"
#include "recordfiles/catalogueviews.h"
#include "recordfiles/ui/recsublib.h"
#include "common/database.h"
#include "common/ui/gridformat.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

namespace korvel::recordfiles {

namespace {

using gridformat::px;

const QString kHeaders = QStringLiteral("zskid|控制号|正题名|第一责任者|ISBN|分类号|页数|尺寸|版本");
const QString kDeleting = QStringLiteral("正在删除，请稍候................");

const QString kTip = QStringLiteral("提示");

void tellTip(QWidget *parent, const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kTip, parent);
}

enum Command { DeleteSelected, DeleteAll, Close };

} // namespace

TLKListFrm::TLKListFrm(QWidget *parent) : BrowseWindow(QStringLiteral("TLKListFrm"), QStringLiteral("套录库检索"), parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(11530), px(6570));
    const QStringList captions = {QStringLiteral("&X 删除"), QStringLiteral("&D 全部删除"), QStringLiteral("&Q 关闭")};
    const int lefts[] = {480, 1800, 3120};
    for (int i = 0; i < captions.size(); ++i) {
        QPushButton *b = addCommand(i, captions[i]);
        b->setObjectName(QStringLiteral("CmdDcgl_%1").arg(i));
        b->resize(px(1095), px(375));
        b->move(px(lefts[i]), b->y());
    }
    lCounts = new QLabel(QStringLiteral("记录数：0"), this);
    lCounts->setObjectName(QStringLiteral("lCounts"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    lCounts->setFont(font);
    setColumns(kHeaders.split(u'|'), {0, 1200, 2800, 2800, gridformat::kIsbnTwips, 1000, 800, 800, 800}, 0);
    initGrid();
}

void TLKListFrm::runCommand(int index)
{
    switch (index) {
    case DeleteSelected:
        delSelected();
        break;
    case DeleteAll:
        if (msgBox(QStringLiteral("你确定将检索出的数据从套录库中删除吗？"), MsgButtons::YesNo, MsgIcon::Information,
                   QStringLiteral("操作提示"), this, MsgDefault::Second)
            == MsgResult::Yes)
            delAll();
        break;
    case Close:
        lCounts->setText(QStringLiteral("正在退出，请稍候................"));
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
        break;
    default:
        break;
    }
}

void TLKListFrm::resizeEvent(QResizeEvent *event)
{
    BrowseWindow::resizeEvent(event);
    QPushButton *b = button(DeleteSelected);
    lCounts->adjustSize();
    lCounts->move(px(5280), b->y() + (b->height() - lCounts->height()) / 2);
}

void TLKListFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    WaitCursor wait;
    m_where = where;
    m_orderby = orderby;
    Connection conn;
    QList<TaoluListRow> rows;
    QString error;
    if (ConnectDatabase(conn) != 0)
        return;
    const QString before = lCounts->text();
    lCounts->setText(QStringLiteral("正在加载数据，请稍候................"));
    if (!TaoluBrowse::load(conn, where, orderby, &rows, &error)) {
        lCounts->setText(before);
        tellTip(this, QStringLiteral("套录库已经损坏,数据不能正常显示。请修复。\r\n") + error);
        return;
    }
    conn.close();
    setProperty("loaded", true);
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const TaoluListRow &r : std::as_const(rows)) {
        const QString id = QString::number(r.zskid);
        cells.append({id, id, r.bookname, r.author, r.isbn, r.classcode, r.pages, r.measure, r.edition});
    }
    setGridRows(kHeaders.split(u'|'), std::move(cells));
    centreCells();
    lCounts->setText(QStringLiteral("记录数：") + QString::number(rows.size()));
    lCounts->adjustSize();
}

void TLKListFrm::delSelected()
{
    if (msgBox(QStringLiteral("确定要将选择的文献从套录库中删除吗吗？(Y/N)"), MsgButtons::YesNo, MsgIcon::Information,
               QString(), this, MsgDefault::Second)
        != MsgResult::Yes)
        return;
    QList<qint64> ids;
    const QStringList keys = selectedKeysBottomUp();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        ids.append(it->toLongLong());
    if (ids.isEmpty())
        return;
    lCounts->setText(kDeleting);
    Connection conn;
    QString error;
    if (ConnectDatabase(conn) != 0)
        return;
    const std::optional<DeletedRows> done = TaoluBrowse::deleteIds(conn, ids, &error);
    conn.close();
    loadData(m_where, m_orderby);
    if (!done)
        tellTip(this, error);
    else
        tellGoneRows(*done, kTip, this);
}

void TLKListFrm::delAll()
{
    lCounts->setText(kDeleting);
    Connection conn;
    QString error;
    if (ConnectDatabase(conn) != 0)
        return;
    const bool ok = TaoluBrowse::deleteAll(conn, m_where, &error);
    conn.close();
    loadData(m_where, m_orderby);
    if (!ok)
        tellTip(this, error);
}

} // namespace korvel::recordfiles
