#include "support/pdftext.h"

#include <QProcess>

namespace korvel::test {

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (QChar &c : text)
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF)
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
    text.replace(QChar(0x2ED8), QChar(u'青'));
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace korvel::test
