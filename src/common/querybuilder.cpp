#include "common/querybuilder.h"
#include "common/connectionstring.h"

#include <QRegularExpression>
#include <utility>

namespace korvel {

namespace {
struct Operator {
    const char16_t *word;
    const char *sql;
};
constexpr Operator kOperators[] = {
    {u"等于", "="},  {u"不等于", "<>"}, {u"包含", "Like"}, {u"大于", ">"},
    {u"不小于", ">="}, {u"小于", "<"},  {u"不大于", "<="},
};

QString doubled(QString v)
{
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return v;
}
} // namespace

FieldType QueryBuilder::fieldTypeCode(const QString &word)
{
    if (word == QStringLiteral("数字"))
        return FieldType::Number;
    if (word == QStringLiteral("日期"))
        return FieldType::Date;
    return FieldType::Text;
}

QStringList QueryBuilder::operatorWords(FieldType type)
{
    if (type == FieldType::Text)
        return {QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("包含")};
    return {QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("大于"),
            QStringLiteral("不小于"), QStringLiteral("小于"), QStringLiteral("不大于")};
}

QString QueryBuilder::operatorSymbol(const QString &word)
{
    for (const Operator &op : kOperators)
        if (word == QString::fromUtf16(op.word))
            return QString::fromLatin1(op.sql);
    return QString();
}

QList<QueryField> QueryBuilder::parseFields(const QString &columns, const QString &captions,
                                            const QString &types)
{
    QList<QueryField> out;
    if (captions.isEmpty())
        return out;
    const QStringList c = columns.split(QLatin1Char(','));
    const QStringList d = captions.split(QLatin1Char(','));
    const QStringList t = types.split(QLatin1Char(','));
    for (qsizetype i = 0; i < d.size(); ++i)
        out.append({c.value(i), d[i], fieldTypeCode(t.value(i))});
    return out;
}

Dialect QueryBuilder::dialectForSetting(const QString &setting)
{
    const ConnectionSpec spec = ConnectionSpec::parse(setting);
    const bool sqlite = spec.dsn.isEmpty() && spec.driver == kDriverSQLite;
    return Dialect(sqlite ? Backend::SQLite : Backend::PostgreSQL);
}

bool QueryBuilder::isStrictNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return re.match(text).hasMatch();
}

bool QueryBuilder::isMaskedDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9_]{4}-[0-9_]{2}-[0-9_]{2}$"));
    return re.match(text).hasMatch();
}

SqlWhere QueryBuilder::condition(int field, const QString &word, const QString &value) const
{
    if (value.isEmpty() || value == QLatin1String("____-__-__"))
        return {};
    if (field < 0 || field >= m_fields.size())
        return {};
    const QString op = operatorSymbol(word);
    const QueryField &f = m_fields[field];
    if (op.isEmpty() || !operatorWords(f.type).contains(word))
        return {};
    switch (f.type) {
    case FieldType::Text:
        if (op == QLatin1String("Like"))
            return {m_dialect.ilikeEscaped(f.column, QStringLiteral("?")),
                    {QLatin1Char('%') + Dialect::likeEscaped(value, true) + QLatin1Char('%')}};
        return {f.column + op + QLatin1Char('?'), {value}};
    case FieldType::Number:
        if (!isStrictNumber(value))
            return {};
        // Compared as a number, so that an integer column meets 12.5 as 12.5.
        return {f.column + op + QStringLiteral("CAST(? AS NUMERIC)"), {value}};
    case FieldType::Date: {
        if (!isMaskedDate(value))
            return {};
        QString d = value;
        d.replace(QLatin1Char('-'), QLatin1Char('/'));
        const QString expr = m_dialect.dateSlashed(f.column);
        // A partly typed date matches every date that agrees with the typed
        // positions; "<>" excludes exactly those.
        if (op == QLatin1String("="))
            return {expr + QStringLiteral(" Like ?"), {d}};
        if (op == QLatin1String("<>"))
            return {expr + QStringLiteral(" Not Like ?"), {d}};
        const QChar fill = (op == QLatin1String(">") || op == QLatin1String("<=")) ? QLatin1Char('9')
                                                                                   : QLatin1Char('0');
        d.replace(QLatin1Char('_'), fill);
        return {expr + QLatin1Char(' ') + op + QLatin1Char('?'), {d}};
    }
    }
    return {};
}

bool QueryBuilder::addCondition(int field, const QString &word, const QString &value)
{
    const SqlWhere c = condition(field, word, value);
    if (c.isEmpty())
        return false;
    if (!m_whereGroup.isEmpty())
        m_whereGroup.text += QStringLiteral(" And ");
    m_whereGroup.text += c.text;
    m_whereGroup.values += c.values;
    m_openTerms.append({field, word, value});
    const QString shown = m_fields[field].caption + QLatin1Char('\'') + word + QLatin1Char('\'')
                          + doubled(value);
    m_shownGroup = m_shownGroup.isEmpty() ? shown : m_shownGroup + QLatin1Char(';') + shown;
    return true;
}

bool QueryBuilder::closeGroup()
{
    if (m_whereGroup.isEmpty())
        return false;
    m_closedShown << m_shownGroup;
    if (!m_whereAll.isEmpty())
        m_whereAll.text += QStringLiteral(" OR ");
    m_whereAll.text += QLatin1Char('(') + m_whereGroup.text + QLatin1Char(')');
    m_whereAll.values += m_whereGroup.values;
    m_shownGroup.clear();
    m_whereGroup = {};
    m_closedTerms.append(std::exchange(m_openTerms, {}));
    return true;
}

bool QueryBuilder::addOrder(const QString &caption, bool ascending)
{
    for (const QueryField &f : m_fields) {
        if (f.caption != caption)
            continue;
        const QString entry = f.column + (ascending ? QStringLiteral(" Asc") : QStringLiteral(" Desc"));
        m_orderList = m_orderList.isEmpty() ? entry : m_orderList + QLatin1Char(',') + entry;
        const QString shown = QLatin1Char('\'') + caption + QLatin1Char('\'')
                              + (ascending ? QStringLiteral("升") : QStringLiteral("降"));
        m_shownOrder = m_shownOrder.isEmpty() ? shown : m_shownOrder + QLatin1Char(';') + shown;
        return true;
    }
    return false;
}

SqlWhere QueryBuilder::where() const
{
    if (m_whereGroup.isEmpty())
        return m_whereAll;
    if (m_whereAll.isEmpty())
        return m_whereGroup;
    return {m_whereAll.text + QStringLiteral(" OR (") + m_whereGroup.text + QLatin1Char(')'),
            m_whereAll.values + m_whereGroup.values};
}

QList<QList<QueryBuilder::Term>> QueryBuilder::groups() const
{
    QList<QList<Term>> all = m_closedTerms;
    if (!m_openTerms.isEmpty())
        all.append(m_openTerms);
    return all;
}

void QueryBuilder::clear()
{
    m_closedTerms.clear();
    m_openTerms.clear();
    m_whereGroup = {};
    m_whereAll = {};
    m_orderList.clear();
    m_shownGroup.clear();
    m_closedShown.clear();
    m_shownOrder.clear();
}

} // namespace korvel
