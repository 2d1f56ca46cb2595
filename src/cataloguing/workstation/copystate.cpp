#include "cataloguing/workstation/copystate.h"

#include "common/database.h"

namespace korvel {

QString CopyState::lendableText(const QVariant &borrowstatus)
{
    if (borrowstatus.isNull())
        return QStringLiteral("否");
    const QString text = borrowstatus.toString().trimmed().toUpper();
    const bool yes = text == QLatin1String("TRUE") || text == QLatin1String("1")
                     || text == QLatin1String("-1");
    return yes ? QStringLiteral("是") : QStringLiteral("否");
}

QStringList CopyState::lendableChoices()
{
    return {QStringLiteral("是"), QStringLiteral("否")};
}

QStringList CopyState::statusChoices()
{
    return {QStringLiteral("库本"), QStringLiteral("典藏"), QStringLiteral("借出"), QStringLiteral("丢失")};
}

bool CopyState::busyBarcodes(Connection &conn, const QStringList &barcodes, QStringList *busy,
                             QString *error)
{
    busy->clear();
    for (const QString &raw : barcodes) {
        const QString barcode = raw.trimmed();
        if (barcode.isEmpty() || busy->contains(barcode))
            continue;
        const QVariant n = conn.scalar(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM jhsk WHERE barcode = ?)"
                           " + (SELECT COUNT(*) FROM yyk WHERE barcode = ?)"),
            {barcode, barcode});
        if (!n.isValid()) {
            if (error)
                *error = conn.errorText();
            return false;
        }
        if (n.toInt() > 0)
            *busy << barcode;
    }
    return true;
}

QString CopyState::busyMessage(const QStringList &busy)
{
    return QStringLiteral("条形码为 %1 的书册正在借出或已被预约保留，不能删除。")
        .arg(busy.join(QStringLiteral("、")));
}

} // namespace korvel
