#include "zclient/ui/begin.h"

#include "cataloguing/editor/ui/frmmessage.h"
#include "common/database.h"
#include "common/ui/gridformat.h"
#include "common/ui/programstart.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace korvel::zclient {

namespace {
const QString kTitle = QStringLiteral("操作提示");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

void tell(const QString &text, QWidget *parent)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle, parent);
}

void tellUnexpected(const QString &detail, QWidget *parent, const QString &title)
{
    unexpectedError(detail, parent, title);
}

void tellPopupError(const QString &detail, QWidget *parent)
{
    tell(QStringLiteral("出现以外错误！详细信息如下：") + kCrLf + detail, parent);
}

bool askYesDefaultNo(const QString &text, QWidget *parent)
{
    return msgBox(text, MsgButtons::YesNo, MsgIcon::Information, kTitle, parent, MsgDefault::Second) == MsgResult::Yes;
}

QPushButton *pushButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

int OpenLocalStore(Connection &conn, QWidget *parent)
{
    if (!FileExists(localStoreFile())) {
        tell(QStringLiteral("找不到库文件。请检查当前路径下系统文件是否丢失！"), parent);
        return kStoreNotOpen;
    }
    if (!openLocalStoreFile(conn)) {
        tell(QStringLiteral("连接数据库失败！请重新操作！详细信息如下：") + kCrLf + conn.errorText(), parent);
        return kStoreNotOpen;
    }
    return kStoreOpen;
}

bool startRemoteDesk(ProgramStart &start)
{
    // No shared database: the local store's failures are the client's own.
    SubLib::setConnectionFailureBox(false);
    if (!start.lockInstance())
        return false;
    QString error;
    if (!createLocalStoreIfMissing(&error))
        tell(QStringLiteral("连接数据库失败！请重新操作！详细信息如下：") + kCrLf + error);
    return true;
}

void showMessageList(const QString &text, QWidget *parent)
{
    FrmMessage form(parent, FrmMessage::Variant::RemoteDesk);
    form.setReport(text);
    ui().execDialog(&form);
}

void initRecordGrid(QTableWidget *grid)
{
    grid->clear();
    grid->setColumnCount(5);
    grid->setRowCount(1);
    gridformat::applyFormat(grid, QStringLiteral("正题名|ISBN|责任说明|出版社|marc"));
    const int widths[] = {2500, gridformat::kIsbnTwips, 1100, 2000};
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, gridformat::px(widths[c]));
    grid->setColumnHidden(4, true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    QPalette p = grid->palette();
    p.setColor(QPalette::Highlight, QColor(255, 255, 192));
    p.setColor(QPalette::HighlightedText, Qt::black);
    grid->setPalette(p);
    grid->setCurrentCell(0, 0);
}

void fillRecordGrid(QTableWidget *grid, const QList<QStringList> &rows)
{
    initRecordGrid(grid);
    if (rows.isEmpty())
        return;
    grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 5; ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    grid->setCurrentCell(0, 0);
}

QStringList recordGridRow(const QTableWidget *grid, int row)
{
    QStringList out;
    for (int c = 0; c < 5; ++c) {
        const QTableWidgetItem *item = grid->item(row, c);
        out << (item ? item->text() : QString());
    }
    return out;
}

} // namespace korvel::zclient

namespace korvel::zclient {

namespace {
constexpr int kNoRecordRole = Qt::UserRole + 1;
} // namespace

void markNoRecord(QTableWidgetItem *item)
{
    if (!item)
        return;
    item->setForeground(Qt::red);
    item->setData(kNoRecordRole, true);
}

bool isNoRecord(const QTableWidgetItem *item)
{
    return item && item->data(kNoRecordRole).toBool();
}

} // namespace korvel::zclient
