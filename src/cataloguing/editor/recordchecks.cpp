#include "cataloguing/editor/recordchecks.h"

#include <utility>

namespace korvel::marced {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The entries (tag, code) of every section the header opens.
QList<std::pair<QString, QString>> templateEntries(const QStringList &lines, const QString &header)
{
    QList<std::pair<QString, QString>> entries;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] != header)
            continue;
        // The line that ends a section is not looked at again as a header.
        for (++i; i < lines.size(); ++i) {
            const QString &line = lines[i];
            if (line.isEmpty() || (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))))
                break;
            entries.append({line.left(3), line.right(1)});
        }
    }
    return entries;
}

int firstRowOf(const MarcGrid &grid, const QString &tag)
{
    for (int r = 1; r <= grid.rowCount(); ++r)
        if (grid.row(r).id == tag)
            return r;
    return 0;
}

} // namespace

QString RecordChecks::CheckFields(const MarcGrid &grid)
{
    static const QStringList once = {QStringLiteral("000"), QStringLiteral("100"), QStringLiteral("101"),
                                     QStringLiteral("200"), QStringLiteral("801")};
    static const QStringList atMostOnce = QStringLiteral(
        "005 102 105 106 110 120 124 125 126 127 131 140 191 207 208 210 211 225 317 322 324 325 327 "
        "345 518 700 710 720 802").split(QLatin1Char(' '));
    QString out;
    auto count = [&](const QString &tag) {
        int n = 0;
        for (const GridRow &row : grid.rows())
            n += row.id == tag ? 1 : 0;
        return n;
    };
    for (const QStringList *tags : {&once, &atMostOnce}) {
        for (const QString &tag : *tags) {
            const int n = count(tag);
            if (n == 0 && tags == &once)
                out += QStringLiteral("Error:") + tag + QStringLiteral("字段（必备字段）不存在！") + kCrLf;
            if (n > 1)
                out += QStringLiteral("Error:") + tag + QStringLiteral("字段（不可重复字段）重复！") + kCrLf;
        }
    }
    return out;
}

QString RecordChecks::CheckSubfields(const MarcGrid &grid) const
{
    QStringList lines;
    if (!m_files.readLines(EditorFiles::checkTemplateName(), &lines))
        return m_files.missingMessage(EditorFiles::checkTemplateName()) + kCrLf;
    QString out;
    const auto mandatory = templateEntries(lines, QStringLiteral("[必备子字段]"));
    for (const auto &[tag, code] : mandatory) {
        const int f = firstRowOf(grid, tag);
        if (f == 0)
            continue;
        int found = 0;
        for (int s = f + 1; s <= grid.fieldEnd(f) && found == 0; ++s)
            if (grid.row(s).id.endsWith(code))
                found = s;
        if (found == 0)
            out += QStringLiteral("Error:") + tag + QStringLiteral("字段的") + code
                   + QStringLiteral("子字段(必备子字段)不存在") + kCrLf;
        else if (grid.row(found).content.isEmpty())
            out += QStringLiteral("Error:") + tag + QStringLiteral("字段的") + code
                   + QStringLiteral("子字段(必备子字段)内容不能为空值") + kCrLf;
    }
    const auto single = templateEntries(lines, QStringLiteral("[不能重复的子字段]"));
    for (const auto &[tag, code] : single) {
        const int f = firstRowOf(grid, tag);
        if (f == 0)
            continue;
        int n = 0;
        for (int s = f + 1; s <= grid.fieldEnd(f); ++s)
            n += grid.row(s).id.endsWith(code) ? 1 : 0;
        if (n >= 2)
            out += QStringLiteral("Error:") + tag + QStringLiteral("字段的") + code
                   + QStringLiteral("子字段(不可重复子字段)重复") + kCrLf;
    }
    return out;
}

QString RecordChecks::CheckIsbnField(const MarcGrid &grid) const
{
    int f = 0;
    for (int r = 1; r <= grid.rowCount() && f == 0; ++r)
        if (grid.row(r).id.trimmed() == QStringLiteral("010"))
            f = r;
    if (f == 0)
        return QString();
    QString result;
    for (int s = f + 1; s <= grid.fieldEnd(f); ++s) {
        const GridRow &row = grid.row(s);
        if (row.id.trimmed().endsWith(QLatin1Char('a')) && !row.content.trimmed().isEmpty())
            result = m_isbnTest(row.content.trimmed());
    }
    return result;
}

QString RecordChecks::report(const MarcGrid &grid) const
{
    QString out = CheckFields(grid);
    auto add = [&](const QString &part) {
        if (part.isEmpty())
            return;
        if (!out.isEmpty())
            out += kCrLf;
        out += part;
    };
    add(CheckSubfields(grid));
    const QString isbn = CheckIsbnField(grid);
    if (!isbn.isEmpty() && isbn != QStringLiteral("yes"))
        add(QStringLiteral("【010$a】") + isbn);
    return out;
}

} // namespace korvel::marced
