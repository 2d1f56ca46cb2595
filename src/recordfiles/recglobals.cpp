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
    IsbnRules asTyped;
    asTyped.capitalXOnly = true;
    return checkIsbn(isbn, asTyped);
}

} // namespace korvel::recordfiles
