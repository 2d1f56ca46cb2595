#include "common/globals.h"
#include "common/connectionstring.h"

namespace korvel {

QString gConnectionString = kNoSetting;
QString gServerName;
QString gDatabaseName;
QString gOperatorName;

namespace {
QString g_programName;
QString g_programTitle;
} // namespace

void setProgram(const QString &fileName, const QString &title)
{
    g_programName = fileName;
    g_programTitle = title;
}

QString programName() { return g_programName; }
QString programTitle() { return g_programTitle; }

QString trimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

QString SqlQuote(const QString &text)
{
    QString s = trimBlanks(text);
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return s;
}

} // namespace korvel
