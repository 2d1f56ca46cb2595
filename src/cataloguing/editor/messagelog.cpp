#include "cataloguing/editor/messagelog.h"
#include "common/marc/marctext.h"

#include <QFile>

namespace korvel {

bool MessageLog::SaveMessages(const QString &folder, const QString &text, const QDateTime &now,
                              QString *error)
{
    QFile file(folder + fileName());
    const QString block = QStringLiteral("【操作时间：") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          + QStringLiteral("】\r\n") + text + QStringLiteral("\r\n");
    const QByteArray bytes = marc::toGbk(block);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    return true;
}

} // namespace korvel
