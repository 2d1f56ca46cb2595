#include "circulation/readers/readerentry.h"
#include "circulation/readers/cardstate.h"
#include "common/globals.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace korvel::circulation {

namespace {

const QRegularExpression &dateShape()
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,4})[-/.]([0-9]{1,2})[-/.]([0-9]{1,2})$"));
    return re;
}

// The rule boxes that hold amounts (fine, damage and loss multiples); the
// others hold counts.
bool isAmountRule(int index) { return index >= 1 && index <= 3; }

} // namespace

std::optional<QDate> readerDate(const QString &text)
{
    const QRegularExpressionMatch m = dateShape().match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool hasFullYear(const QString &text)
{
    const QRegularExpressionMatch m = dateShape().match(text.trimmed());
    return m.hasMatch() && m.capturedLength(1) == 4;
}

std::optional<int> readerCount(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[-+]?[0-9]{1,10}$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

std::optional<Money> readerAmount(const QString &text) { return Money::parse(text.trimmed()); }

QString plainAmount(Money amount)
{
    QString s = amount.toString();
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QDate defaultTerm(const QDate &issued) { return issued.addYears(1); }

QString defaultTermText(const QDate &issued) { return defaultTerm(issued).toString(QStringLiteral("yyyy-M-d")); }

std::optional<QDate> termFromYears(const QString &text, const QDate &base)
{
    static const QRegularExpression re(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!base.isValid() || !re.match(t).hasMatch())
        return std::nullopt;
    const double n = t.toDouble();
    if (!(n > 0 && n <= 5))
        return std::nullopt;
    // Halves go to the even number: 2.5 gives 2, 3.5 gives 4.
    const double years = std::nearbyint(n);
    return base.addYears(int(years));
}

QString readerDateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

EntryCheck checkReaderEntry(ReaderEntryTexts &t, const QDate &today)
{
    using namespace readermsg;
    EntryCheck c;
    auto refuse = [&c](int step, const QString &message, const QString &title, bool exclamation, EntryFocus focus) {
        c.step = step;
        c.message = message;
        c.title = title;
        c.exclamation = exclamation;
        c.focus = focus;
        return c;
    };
    // A card number of blanks alone would be stored empty: the number is
    // stored without the blanks at its ends.
    if (trimBlanks(t.card).isEmpty())
        return refuse(1, noCard(), QString(), true, EntryFocus::Card);
    if (t.name.isEmpty())
        return refuse(2, noName(), QString(), true, EntryFocus::Name);
    if (t.quota.isEmpty())
        t.quota = QStringLiteral("0");
    if (t.type.isEmpty())
        return refuse(4, noType(), promptTitle(), false, EntryFocus::Stay);
    if (t.unit.isEmpty())
        return t.unitListEmpty ? refuse(5, noUnits(), QString(), false, EntryFocus::Unit)
                               : refuse(5, noUnit(), QString(), true, EntryFocus::Unit);
    if (!readerDate(t.issued))
        return refuse(6, badIssued(), promptTitle(), false, EntryFocus::Issued);
    if (!hasFullYear(t.issued))
        return refuse(7, shortYear(), promptTitle(), false, EntryFocus::Issued);
    const std::optional<QDate> term = readerDate(t.term);
    if (!term)
        return refuse(8, badTerm(), promptTitle(), false, EntryFocus::Term);
    if (!hasFullYear(t.term))
        return refuse(9, shortYear(), promptTitle(), false, EntryFocus::Term);
    t.state = cardStateOn(t.state, *term, today);
    for (int i = 0; i < t.rules.size(); ++i) {
        const bool ok = isAmountRule(i) ? readerAmount(t.rules.at(i)).has_value()
                                        : readerCount(t.rules.at(i)).has_value();
        if (!ok) {
            refuse(11, badRule(), promptTitle(), false, EntryFocus::Rule);
            c.rule = i;
            return c;
        }
    }
    return c;
}

} // namespace korvel::circulation
