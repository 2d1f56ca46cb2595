#include "cataloguing/copycat/zoom/marcrecorderror.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace korvel {

namespace {

QString programName()
{
    if (!QCoreApplication::instance())
        return QString();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QString zoomErrorMessage(int code, const QStringList &arguments)
{
    // The message table has no entries: every code reads as unknown.
    QString text = QStringLiteral("Unknown error code: %1").arg(code);
    for (const QString &a : arguments) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        if (at >= 0)
            text.replace(at, 2, a);
    }
    return text;
}

MarcRecordError::MarcRecordError(int code, const QString &raiser, const QStringList &arguments)
    : std::runtime_error(zoomErrorMessage(code, arguments).toStdString())
    , m_code(code)
    , m_source(programName() + u'.' + raiser)
    , m_description(zoomErrorMessage(code, arguments))
    , m_arguments(arguments)
{
}

} // namespace korvel
