#include "circulation/statistics/statdates.h"

#include <QRegularExpression>

namespace korvel::circulation {

namespace {

// Month and day of this year, or three numbers of which the first is no
// four-digit year: the forms a calendar reads with a short year.
bool readsWithShortYear(const QString &t)
{
    static const QRegularExpression parts(QStringLiteral("^(\\d{1,4})([-/.])(\\d{1,2})(?:\\2(\\d{1,4}))?$"));
    const QRegularExpressionMatch m = parts.match(t);
    if (!m.hasMatch())
        return false;
    const int a = m.captured(1).toInt(), b = m.captured(3).toInt();
    const QString c = m.captured(4);
    auto year = [](const QString &y) { return y.size() <= 2 ? 2000 + y.toInt() : y.toInt(); };
    if (c.isEmpty())
        return QDate(2000, a, b).isValid();
    return QDate(year(m.captured(1)), b, c.toInt()).isValid() || QDate(year(c), a, b).isValid()
           || QDate(year(c), b, a).isValid();
}

} // namespace

StatDate readStatDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression explicitForm(QStringLiteral("^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = explicitForm.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        return d.isValid() ? StatDate{StatDate::Valid, d} : StatDate{StatDate::NotDate, {}};
    }
    return {readsWithShortYear(t) ? StatDate::ShortYear : StatDate::NotDate, {}};
}

StatDate readRankingDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool yearIsNumber = false;
    t.left(4).toInt(&yearIsNumber);
    if (t.size() != 10 || !yearIsNumber)
        return {StatDate::ShortYear, {}};
    static const QRegularExpression form(QStringLiteral("^(\\d{4})([-/])(\\d{2})\\2(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(t);
    const QDate d = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                                 : QDate();
    return d.isValid() ? StatDate{StatDate::Valid, d} : StatDate{StatDate::NotDate, {}};
}

QString rangeDateMessage(StatDate::Kind kind)
{
    switch (kind) {
    case StatDate::Valid: return QString();
    case StatDate::ShortYear: return QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)");
    case StatDate::Empty:
    case StatDate::NotDate: break;
    }
    return QStringLiteral("请输入正确的日期格式(例如:2003-01-01)");
}

QString rankingDateMessage(StatDate::Kind kind)
{
    switch (kind) {
    case StatDate::Valid:
    case StatDate::Empty: return QString();
    case StatDate::ShortYear: return QStringLiteral("请输入完整的日期格式!例如:2003-01-01");
    case StatDate::NotDate: break;
    }
    return QStringLiteral("请输入正确的日期格式!例如:2003-01-01");
}

SqlWhere DayRange::clause(const Dialect &d, const QString &column) const
{
    return {QStringLiteral("%1 >= ? AND %1 < ?").arg(column), values(d)};
}

QVariantList DayRange::values(const Dialect &d) const
{
    return {d.dateParam(first), d.dateParam(last.addDays(1))};
}

SqlWhere andJoin(std::initializer_list<SqlWhere> parts)
{
    SqlWhere out;
    for (const SqlWhere &p : parts) {
        if (p.isEmpty())
            continue;
        if (!out.isEmpty())
            out.text += QStringLiteral(" And ");
        out.text += p.text;
        out.values += p.values;
    }
    return out;
}

SqlWhere bracketed(const SqlWhere &w)
{
    return w.isEmpty() ? SqlWhere{} : SqlWhere{QLatin1Char('(') + w.text + QLatin1Char(')'), w.values};
}

} // namespace korvel::circulation
