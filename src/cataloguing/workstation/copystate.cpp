#include "cataloguing/workstation/copystate.h"

#include "common/database.h"
#include "common/copystates.h"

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

int CopyState::borrowStatus(const QString &lendable)
{
    return lendable == QStringLiteral("是") ? 1 : 0;
}

QStringList CopyState::lendableChoices()
{
    return {QStringLiteral("是"), QStringLiteral("否")};
}

QStringList CopyState::statusChoices()
{
    return {copystate::kOnShelf, copystate::kReference, copystate::kLent, copystate::kLost};
}

bool CopyState::busyBarcodes(Connection &conn, const QStringList &barcodes, QStringList *busy,
                             QString *error)
{
    busy->clear();
    QStringList wanted;
    for (const QString &raw : barcodes) {
        const QString barcode = raw.trimmed();
        if (!barcode.isEmpty() && !wanted.contains(barcode))
            wanted << barcode;
    }
    if (wanted.isEmpty())
        return true;
    // One statement for all barcodes: those on loan or held for a reservation.
    QString marks = QStringLiteral("?");
    for (int i = 1; i < wanted.size(); ++i)
        marks += QStringLiteral(",?");
    QVariantList values;
    for (const QString &b : wanted)
        values << b;
    values += values;
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT barcode FROM jhsk WHERE barcode IN (%1)"
                                  " UNION SELECT barcode FROM yyk WHERE barcode IN (%1)")
                       .arg(marks),
                   values, &q)) {
        if (error)
            *error = conn.errorText();
        return false;
    }
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    for (const QString &b : wanted) // in the order asked
        if (found.contains(b))
            *busy << b;
    return true;
}

QString CopyState::busyMessage(const QStringList &busy)
{
    return QStringLiteral("条形码为 %1 的书册正在借出或已被预约保留，不能删除。")
        .arg(busy.join(QStringLiteral("、")));
}

} // namespace korvel
