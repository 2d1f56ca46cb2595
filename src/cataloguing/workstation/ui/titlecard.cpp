#include "cataloguing/workstation/ui/titlecard.h"

#include "cataloguing/workstation/marcfromholdingsrow.h"
#include "cataloguing/workstation/titlecatalogue.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "marcview/ui/frmmarckapian.h"

namespace korvel {

void showTitleCard(QWidget *parent, int titleId, const QString &noRowMessage)
{
    showCatalogueCard(
        parent,
        [titleId](Connection &conn, QSqlQuery *row, QString *error) {
            TitleCatalogue catalogue(conn);
            const bool found = catalogue.readCardRow(titleId, row);
            *error = catalogue.errorText();
            return found;
        },
        noRowMessage);
}

void showCatalogueCard(QWidget *parent, const CardRowReader &read, const QString &noRowMessage)
{
    const QString title = QStringLiteral("操作提示");
    Connection conn;
    if (!conn.open(gConnectionString)) {
        msgBox(QStringLiteral("出现错误！详细信息如下：\r\n") + conn.errorText(), MsgButtons::Ok,
               MsgIcon::Information, title, parent);
        return;
    }
    QSqlQuery row;
    QString error;
    if (!read(conn, &row, &error)) {
        if (!error.isEmpty())
            msgBox(QStringLiteral("出现错误！详细信息如下：\r\n") + error, MsgButtons::Ok,
                   MsgIcon::Information, title, parent);
        else
            msgBox(noRowMessage, MsgButtons::Ok, MsgIcon::Information, title, parent);
        return;
    }
    const QByteArray record = madeMarcBM::MarcFromHoldingsRow(row, SubLib::GetServerDate());
    row = QSqlQuery();
    conn.close();
    if (record.isEmpty()) {
        msgBox(QStringLiteral("生成marc数据失败!"), MsgButtons::Ok, MsgIcon::Information, title, parent);
        return;
    }
    FrmMarcKaPian view(CardProgram::CatDesk, parent);
    view.MarcShuju = record;
    ui().execDialog(&view);
}

} // namespace korvel
