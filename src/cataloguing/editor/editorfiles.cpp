#include "cataloguing/editor/editorfiles.h"
#include "common/datafiles.h"
#include "common/marc/marctext.h"

#include <QFile>
#include <QRegularExpression>

namespace korvel::marced {

namespace {

bool isBlank(const QString &line) { return line.trimmed().isEmpty(); }
bool startsSection(const QString &line) { return line.trimmed().startsWith(QLatin1Char('[')); }

} // namespace

QString EditorFiles::path(const QString &name) const
{
    return m_folder.isEmpty() ? dataFilePath(name) : m_folder + name;
}

QString EditorFiles::missingMessage(const QString &name) const
{
    return QStringLiteral("配置文件【") + path(name) + QStringLiteral("】丢失。");
}

bool EditorFiles::readLines(const QString &name, QStringList *lines) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = marc::fromGbk(file.readAll());
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    *lines = text.split(lineEnd);
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast(); // the line end of the last line
    return true;
}

EditorFiles::PickList EditorFiles::LoadFieldList() const
{
    PickList out;
    QStringList lines;
    if (!readLines(fieldListName(), &lines)) {
        out.message = missingMessage(fieldListName());
        out.absent = true;
        return out;
    }
    for (const QString &line : std::as_const(lines)) {
        if (isBlank(line))
            continue;
        const QString tag = line.left(3);
        if (!isNumericText(tag) && tag != QStringLiteral("???")) {
            out.message = QStringLiteral("配置文件【") + path(fieldListName()) + QStringLiteral("】损坏。");
            return out;
        }
        out.items << line;
    }
    return out;
}

EditorFiles::PickList EditorFiles::LoadSubfieldList(const QString &tag) const
{
    PickList out;
    QStringList lines;
    if (!readLines(subfieldListName(), &lines)) {
        out.message = missingMessage(subfieldListName());
        out.absent = true;
        return out;
    }
    const QString header = QLatin1Char('[') + tag + QLatin1Char(']');
    const qsizetype at = lines.indexOf(QRegularExpression(
        QStringLiteral("^\\s*") + QRegularExpression::escape(header) + QStringLiteral("\\s*$")));
    if (at >= 0) {
        // A header on the last line, or one followed at once by the next
        // header, opens an empty section.
        if (at + 1 >= lines.size() || startsSection(lines[at + 1])) {
            out.message = QStringLiteral("配置文件【") + path(subfieldListName())
                          + QStringLiteral("】中还没有子字段。");
            return out;
        }
        for (qsizetype i = at + 1; i < lines.size() && !startsSection(lines[i]); ++i)
            if (!isBlank(lines[i]))
                out.items << lines[i];
    }
    if (out.items.isEmpty())
        out.message = QStringLiteral("配置文件【") + path(subfieldListName())
                      + QStringLiteral("】损坏或者还没有本字段名。");
    return out;
}

QString EditorFiles::LoadFieldNotes(MarcGrid &grid) const
{
    QStringList lines;
    const QString name = notesName(grid.format());
    if (!readLines(name, &lines))
        return missingMessage(name);
    for (int r = 2; r <= grid.rowCount(); ++r) {
        const QString id = grid.row(r).id;
        if (!isNumericText(id) || numericValue(id) < 2)
            continue;
        const QString header = QLatin1Char('[') + id + QLatin1Char(']');
        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].trimmed().startsWith(header))
                at = i;
        if (at < 0)
            continue;
        grid.row(r).note = lines[at].mid(5).trimmed();
        for (qsizetype i = at + 1; i < lines.size() && !startsSection(lines[i]); ++i) {
            const QString &line = lines[i];
            if (isBlank(line) || line.size() < 2)
                continue;
            for (int s = r + 1; s <= grid.rowCount() && !grid.isFieldRow(s); ++s) {
                const QString &sid = grid.row(s).id;
                if (sid.size() >= 2 && sid[1] == line[1])
                    grid.row(s).subNote = line.mid(3).trimmed();
            }
        }
    }
    return QString();
}

} // namespace korvel::marced
