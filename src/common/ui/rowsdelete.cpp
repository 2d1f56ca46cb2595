#include "common/ui/rowsdelete.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/listtools.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QTableWidget>

namespace korvel {

bool deleteSelectedRows(
    QTableWidget *grid, QWidget *parent, const RowsDeleteTexts &texts,
    const std::function<std::optional<DeletedRows>(Connection &conn, const QStringList &keys, QString *error)> &remove)
{
    const int row = grid->currentRow();
    int top = row, bottom = row;
    for (const QTableWidgetSelectionRange &r : grid->selectedRanges())
        if (r.topRow() <= row && row <= r.bottomRow()) {
            top = r.topRow();
            bottom = r.bottomRow();
        }
    if (row < 0 || (cellText(grid, top, 0).isEmpty() && cellText(grid, bottom, 0).isEmpty()))
        return false;
    if (msgBox(texts.question, MsgButtons::YesNo, MsgIcon::Warning, texts.title, parent) != MsgResult::Yes)
        return false;
    Connection conn;
    QString error;
    QStringList keys;
    for (int r = bottom; r >= top; --r)
        keys.append(cellText(grid, r, 0));
    if (!conn.open(gConnectionString)) {
        SubLib::ShowErrorMessage(texts.failed, conn.errorText());
        return false;
    }
    const std::optional<DeletedRows> done = remove(conn, keys, &error);
    if (!done) {
        SubLib::ShowErrorMessage(texts.failed, error);
        return false;
    }
    conn.close();
    for (int r = bottom; r >= top; --r) {
        if (grid->rowCount() > 1) {
            grid->removeRow(r);
            continue;
        }
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem *item = grid->item(r, c))
                item->setText(QString());
    }
    tellGoneRows(*done, texts.title, parent);
    return true;
}

void tellGoneRows(const DeletedRows &done, const QString &title, QWidget *parent)
{
    const QString text = goneRowsText(done);
    if (!text.isEmpty())
        msgBox(text, MsgButtons::Ok, MsgIcon::Information, title, parent);
}

} // namespace korvel
