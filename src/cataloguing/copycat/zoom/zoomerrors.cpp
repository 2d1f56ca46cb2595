#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "common/marc/marctext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace korvel::zoom {

ZoomError::ZoomError(int code, QString source, QString description, QStringList arguments)
    : m_code(code), m_source(std::move(source)), m_description(std::move(description)),
      m_arguments(std::move(arguments)), m_what(m_description.toUtf8())
{
}

namespace ZoomUtil {

namespace {

QString programName()
{
    QString path;
    if (QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        path = QString::fromLocal8Bit(program_invocation_name);
    return QFileInfo(path).completeBaseName();
}

} // namespace

QString messageText(int)
{
    return QString();
}

QString fillPlaceholders(QString text, const QStringList &arguments)
{
    for (const QString &a : arguments) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at >= 0)
            text.replace(at, 2, a);
    }
    return text;
}

QString errorText(int code, const QStringList &arguments)
{
    QString text = messageText(code);
    if (text.isEmpty())
        text = QStringLiteral("Unknown error code: %1").arg(code);
    return fillPlaceholders(text, arguments);
}

void RaiseZoomError(const char *raiser, int code, const QStringList &arguments)
{
    const QString text = errorText(code, arguments);
    const QString source = programName() + QLatin1Char('.')
                           + (raiser ? QString::fromLatin1(raiser) : QStringLiteral("Nothing"));
    throw ZoomError(code, source, text, arguments);
}

QString CopyCString(const char *address, qint64 length)
{
    if (!address)
        return QString();
    if (length < -1)
        RaiseZoomError(nullptr, CopyFailed, {QStringLiteral("Unable to copy string")});
    const qint64 n = length == -1 ? qint64(std::strlen(address)) : length;
    return marc::fromGbk(QByteArrayView(address, n));
}

QByteArray CopyCBytes(const char *address, qint64 length)
{
    if (!address)
        return QByteArray();
    if (length < -1)
        RaiseZoomError(nullptr, CopyFailed, {QStringLiteral("Unable to copy bytes")});
    const qint64 n = length == -1 ? qint64(std::strlen(address)) : length;
    QByteArray out(n + 1, '\0');
    std::memcpy(out.data(), address, size_t(n));
    return out;
}

const QStringList &optionNames()
{
    static const QStringList names = {
        QStringLiteral("implementationName"), QStringLiteral("user"),
        QStringLiteral("group"), QStringLiteral("pass"),
        QStringLiteral("host"), QStringLiteral("proxy"),
        QStringLiteral("async"), QStringLiteral("maximumRecordSize"),
        QStringLiteral("preferredMessageSize"), QStringLiteral("lang"),
        QStringLiteral("charset"), QStringLiteral("targetImplementationId"),
        QStringLiteral("targetImplementationName"), QStringLiteral("targetImplementationVersion"),
        QStringLiteral("piggyback"), QStringLiteral("start"),
        QStringLiteral("count"), QStringLiteral("elementSetName"),
        QStringLiteral("preferredRecordSyntax"), QStringLiteral("schema"),
        QStringLiteral("smallSetUpperBound"), QStringLiteral("largeSetLowerBound"),
        QStringLiteral("mediumSetPresentNumber"), QStringLiteral("smallSetElementSetName"),
        QStringLiteral("mediumSetElementSetName"), QStringLiteral("databaseName"),
        QStringLiteral("setname"), QStringLiteral("number"),
        QStringLiteral("position"), QStringLiteral("stepSize"),
        QStringLiteral("scanStatus"), QStringLiteral("timeout"),
    };
    return names;
}

void CheckOptionName(const char *raiser, const QString &name)
{
    if (!optionNames().contains(name, Qt::CaseSensitive))
        RaiseZoomError(raiser, OptionName, {name});
}

} // namespace ZoomUtil

} // namespace korvel::zoom
