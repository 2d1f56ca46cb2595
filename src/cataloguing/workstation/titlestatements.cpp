#include "cataloguing/workstation/titlestatements.h"

#include "common/database.h"

#include <QRegularExpression>
#include <cmath>

namespace korvel {

namespace {

enum class Kind { Text, Number, Date };

struct Source {
    const char *column;
    Kind kind;
};

// The columns in the order of both statements; fzqfh, docclass, lagclass
// and measure come from the mark and the code boxes, the rest from fields.
const Source kSources[] = {
    {"cataman", Kind::Text},    {"bookname", Kind::Text},  {"classcode", Kind::Text}, {"zch", Kind::Number},
    {"fzqfh", Kind::Text},      {"author", Kind::Text},    {"authorcode", Kind::Text}, {"isbn", Kind::Text},
    {"pubplace", Kind::Text},   {"pubdate", Kind::Text},   {"ztc", Kind::Text},       {"books", Kind::Text},
    {"endnote", Kind::Text},    {"catatime", Kind::Date},  {"edition", Kind::Text},   {"publisher", Kind::Text},
    {"pages", Kind::Number},    {"appendix", Kind::Text},  {"booksauthor", Kind::Text}, {"docclass", Kind::Text},
    {"lagclass", Kind::Text},   {"measure", Kind::Text},
};

QString sourceText(const TitleEntry &e, const QString &column)
{
    static const QHash<QString, int> fieldOf{
        {QStringLiteral("cataman"), TitleEntry::Cataloguer},   {QStringLiteral("bookname"), TitleEntry::Title},
        {QStringLiteral("classcode"), TitleEntry::ClassCode},  {QStringLiteral("zch"), TitleEntry::BookNumber},
        {QStringLiteral("author"), TitleEntry::Author},        {QStringLiteral("authorcode"), TitleEntry::AuthorNumber},
        {QStringLiteral("isbn"), TitleEntry::Isbn},            {QStringLiteral("pubplace"), TitleEntry::PubPlace},
        {QStringLiteral("pubdate"), TitleEntry::PubDate},      {QStringLiteral("ztc"), TitleEntry::SubjectWords},
        {QStringLiteral("books"), TitleEntry::Series},         {QStringLiteral("endnote"), TitleEntry::Notes},
        {QStringLiteral("catatime"), TitleEntry::CatalogueDate}, {QStringLiteral("edition"), TitleEntry::Edition},
        {QStringLiteral("publisher"), TitleEntry::Publisher},  {QStringLiteral("pages"), TitleEntry::Pages},
        {QStringLiteral("appendix"), TitleEntry::Appendix},    {QStringLiteral("booksauthor"), TitleEntry::SeriesAuthor},
    };
    if (column == QLatin1String("fzqfh"))
        return e.mark.trimmed();
    if (column == QLatin1String("docclass"))
        return e.docclass.trimmed();
    if (column == QLatin1String("lagclass"))
        return e.lagclass.trimmed();
    if (column == QLatin1String("measure"))
        return e.measure.trimmed();
    return e.fields[fieldOf.value(column)].trimmed();
}

QVariant boundValue(Kind kind, const QString &text, const Dialect &d)
{
    switch (kind) {
    case Kind::Number:
        return numbertext::wholeNumber(text).value_or(0);
    case Kind::Date:
        return d.dateParam(numbertext::date(text).value_or(QDate()));
    case Kind::Text:
        break;
    }
    // An empty text is stored as '', never as Null: the drivers bind a null
    // QString as Null.
    return text.isNull() ? QStringLiteral("") : text;
}

// The number at the start of a text, rounded; 0 when it starts with none.
int leadingNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?[0-9]+(\\.[0-9]*)?)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0;
    const double v = m.captured(1).toDouble();
    return std::fabs(v) > 2e9 ? 0 : int(std::nearbyint(v));
}

} // namespace

QStringList TitleStatements::formColumns()
{
    QStringList cols;
    for (const Source &s : kSources)
        cols << QString::fromLatin1(s.column);
    return cols;
}

bool TitleStatements::lockTitle(Connection &conn, int titleId, bool *exists, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT zskid FROM zsk WHERE zskid = ?") + conn.dialect().rowLock(), {titleId},
                   &q)) {
        *error = conn.errorText();
        return false;
    }
    *exists = q.next();
    return true;
}

int TitleStatements::counterNumber(const QString &code) { return leadingNumber(code); }

int TitleStatements::nextTitleId(Connection &conn, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'") + conn.dialect().rowLock(), {},
                   &q)) {
        *error = conn.errorText();
        return 0;
    }
    const bool hasRow = q.next();
    int id = hasRow ? leadingNumber(q.value(0).toString()) : 1;
    // The counter never hands out an id that a title already has.
    QSqlQuery top;
    if (!conn.exec(QStringLiteral("SELECT MAX(zskid) FROM zsk"), {}, &top)) {
        *error = conn.errorText();
        return 0;
    }
    if (top.next() && !top.value(0).isNull())
        id = qMax(id, top.value(0).toInt() + 1);
    id = qMax(id, 1);
    const QString next = QString::number(id + 1);
    const bool written = hasRow
        ? conn.exec(QStringLiteral("UPDATE global SET code = ? WHERE type = 'zskid'"), {next}, &q)
        : conn.exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('zskid', ?, ?)"),
                    {next, QStringLiteral("总书库ID号")}, &q);
    if (!written) {
        *error = conn.errorText();
        return 0;
    }
    if (q.numRowsAffected() == 0) {
        *error = QStringLiteral("没有更新总书库ID号。");
        return 0;
    }
    return id;
}

SqlStatement TitleStatements::insertTitle(const TitleEntry &entry, int id, const Dialect &dialect)
{
    SqlStatement st = insertTitle(entry, QStringLiteral("?"), QString(), dialect);
    st.values.prepend(id);
    return st;
}

SqlStatement TitleStatements::insertTitle(const TitleEntry &entry, const QString &idExpression,
                                          const QString &bookNumberExpression, const Dialect &dialect)
{
    QStringList cols{QStringLiteral("zskid")};
    QStringList marks{idExpression};
    QVariantList values;
    for (const Source &s : kSources) {
        const QString column = QString::fromLatin1(s.column);
        if (column == QLatin1String("zch") && !bookNumberExpression.isEmpty()) {
            cols << column;
            marks << bookNumberExpression;
            continue;
        }
        const QString text = sourceText(entry, column);
        if (text.isEmpty())
            continue;
        cols << column;
        marks << QStringLiteral("?");
        values << boundValue(s.kind, text, dialect);
    }
    cols << QStringLiteral("bookcount");
    marks << QStringLiteral("?");
    values << int(entry.copies.size());
    return {QStringLiteral("INSERT INTO zsk (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values};
}

SqlStatement TitleStatements::updateTitle(const TitleEntry &entry, int id, const Dialect &dialect)
{
    QStringList sets;
    QVariantList values;
    for (const Source &s : kSources) {
        const QString column = QString::fromLatin1(s.column);
        // The cataloguer is written back as shown.
        const QString text = column == QLatin1String("cataman") ? entry.fields[TitleEntry::Cataloguer]
                                                                : sourceText(entry, column);
        sets << column + QStringLiteral(" = ?");
        if (s.kind == Kind::Date && text.trimmed().isEmpty())
            values << dialect.dateParam(QDate());
        else
            values << boundValue(s.kind, text, dialect);
    }
    const int rows = int(entry.copies.size());
    if (entry.mode == QLatin1String("E")) {
        sets << QStringLiteral("bookcount = ?");
        values << rows;
    } else if (entry.mode == QLatin1String("C") || entry.mode == QLatin1String("GC")) {
        sets << QStringLiteral("bookcount = COALESCE(bookcount, 0) + ?");
        values << rows;
    }
    values << id;
    return {QStringLiteral("UPDATE zsk SET %1 WHERE zskid = ?").arg(sets.join(QStringLiteral(", "))), values};
}

} // namespace korvel
