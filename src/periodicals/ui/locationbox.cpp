#include "periodicals/ui/locationbox.h"

#include "common/codetables.h"
#include "common/database.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QComboBox>

namespace korvel::periodicals::locationbox {

void load(QComboBox *box, QWidget *window)
{
    box->clear();
    box->setEditText(QString());
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    CodeTables tables(conn);
    const QStringList places = tables.list(CodeKind::Location);
    if (!tables.errorText().isEmpty()) {
        unexpectedErrorCritical(tables.errorText(), window);
        return;
    }
    box->addItems(places);
    box->setEditText(QString());
}

bool check(QComboBox *box, QWidget *window)
{
    const QString text = box->currentText();
    if (text.isEmpty())
        return true;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    CodeTables tables(conn);
    const bool known = tables.exists(CodeKind::Location, text);
    if (!tables.errorText().isEmpty()) {
        unexpectedErrorCritical(tables.errorText(), window);
        return false;
    }
    if (known)
        return true;
    if (msgBox(QStringLiteral("此藏址名称并不存在，是否添加？"), MsgButtons::YesNo, MsgIcon::Critical,
               QStringLiteral("操作提示"), window)
        != MsgResult::Yes) {
        box->setEditText(QString());
        box->setFocus();
        return false;
    }
    if (!tables.add(CodeKind::Location, text)) {
        unexpectedErrorCritical(tables.errorText(), window);
        return false;
    }
    box->addItem(text);
    box->setEditText(text);
    return true;
}

} // namespace korvel::periodicals::locationbox
