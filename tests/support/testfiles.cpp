#include "support/testfiles.h"

#include <QDir>

namespace korvel::test {

QString testSourceFile(const QString &relative)
{
    return QDir(QStringLiteral(KORVEL_TESTS_SOURCE_DIR)).filePath(relative);
}

} // namespace korvel::test
