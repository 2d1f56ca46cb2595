#include "cataloguing/editor/messagelog.h"
#include "common/marc/marctext.h"

#include <QFile>

namespace korvel {

namespace {
bool writeBlock(const QString &path, const QString &block, QIODevice::OpenMode mode, QString *error)
{
    QFile file(path);
    const QByteArray bytes = marc::toGbk(block);
    if (!file.open(mode) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    return true;
}
} // namespace

bool MessageLog::SaveMessages(const QString &folder, const QString &text, const QDateTime &now,
                              QString *error)
{
    const QString block = QStringLiteral("【操作时间：") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          + QStringLiteral("】\r\n") + text + QStringLiteral("\r\n");
    return writeBlock(folder + fileName(), block, QIODevice::WriteOnly | QIODevice::Append, error);
}

bool MessageLog::SaveReport(const QString &folder, const QString &text, QString *error)
{
    return writeBlock(folder + fileName(), text + QStringLiteral("\r\n"),
                      QIODevice::WriteOnly | QIODevice::Truncate, error);
}

} // namespace korvel
