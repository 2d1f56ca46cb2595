#include "common/classtable.h"
#include "common/globals.h"
#include "common/datafiles.h"
#include "common/marc/marctext.h"

#include <QFile>
#include <QFileInfo>

namespace korvel {

namespace {
const QString kMainHeader = QStringLiteral("[大类表]");
const QString kSecondHeader = QStringLiteral("[二级类目表]");

bool isSectionHeader(const QString &line)
{
    return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}
} // namespace

QString ClassTable::defaultPath() { return dataFilePath(fileName()); }

QString ClassTable::missingFileMessage(const QString &path)
{
    return QStringLiteral("配置文件【") + path + QStringLiteral("】丢失。");
}

std::optional<QStringList> ClassTable::readLines(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return splitLines(f.readAll());
}

QStringList ClassTable::splitLines(const QByteArray &gbk)
{
    const QString text = marc::fromGbk(gbk);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QStringList ClassTable::section(const QStringList &lines, const QString &header)
{
    QStringList out;
    qsizetype i = 0;
    while (i < lines.size() && trimBlanks(lines[i]) != header)
        ++i;
    for (++i; i < lines.size(); ++i) {
        if (isSectionHeader(lines[i]))
            break;
        out << lines[i];
    }
    return out;
}

QStringList ClassTable::mainClasses(const QStringList &lines) { return section(lines, kMainHeader); }

QChar ClassTable::classLetter(const QString &mainLine)
{
    const QString t = trimBlanks(mainLine);
    return t.isEmpty() ? QChar() : t[0];
}

QStringList ClassTable::secondLevel(const QStringList &lines, QChar letter)
{
    QStringList out;
    if (letter.isNull())
        return out;
    const QStringList all = section(lines, kSecondHeader);
    for (const QString &line : all) {
        if (line.isEmpty())
            continue;
        if (line[0] == letter
            || (line.size() > 1 && line[0] == QLatin1Char('[') && line[1] == letter))
            out << line;
    }
    return out;
}

} // namespace korvel
