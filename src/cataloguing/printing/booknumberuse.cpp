#include "cataloguing/printing/booknumberuse.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/padding.h"

#include <QSqlQuery>

namespace korvel {

bool ZchUseList::getRecordset(Connection &conn, const QString &prefix, QList<Row> *rows, QString *error)
{
    rows->clear();
    const QString sql = QStringLiteral("SELECT classcode, zch FROM zsk WHERE ")
                        + conn.dialect().ilikeEscaped(QStringLiteral("classcode"), QStringLiteral("?"))
                        + QStringLiteral(" ORDER BY zch ASC");
    QSqlQuery q;
    if (!conn.exec(sql, {Dialect::likeEscaped(prefix.trimmed(), true) + QLatin1Char('%')}, &q)) {
        if (error)
            *error = conn.errorText();
        return false;
    }
    while (q.next())
        rows->append({q.value(0).toString(), q.value(1)});
    return true;
}

QString ZchUseList::line(const Row &row)
{
    QString code = PadText(24, row.classcode);
    if (code.isEmpty())
        code = row.classcode;
    return code + QStringLiteral("  |  ") + (row.zch.isNull() ? QString() : QString::number(row.zch.toLongLong()));
}

} // namespace korvel
