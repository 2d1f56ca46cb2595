#include "recordfiles/recglobals.h"

#include <QFileInfo>

namespace korvel::recordfiles {

QString &connectionText()
{
    static QString text;
    return text;
}

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

} // namespace korvel::recordfiles

#include "common/isbn.h"

namespace korvel::recordfiles {

QString checkIsbnAsTyped(const QString &isbn)
{
    const QString result = checkISBN(isbn);
    if (result == QStringLiteral("yes") && isbn.endsWith(u'x'))
        return QStringLiteral("Error:ISBN号校验位错误");
    return result;
}

} // namespace korvel::recordfiles
