#include "zclient/exportfile.h"

#include "cataloguing/copycat/zoom/renderedrecord.h"

#include <QIODevice>
#include <cmath>
#include <limits>

namespace korvel::zclient {

namespace {

// The whole number at the beginning of text: blanks are passed over, reading
// stops at the first other character that is no digit; 0 when there is none.
// Saturates instead of overflowing.
qint64 leadingNumber(const QString &text)
{
    qint64 n = 0;
    for (const QChar ch : text) {
        if (ch.isSpace())
            continue;
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        const int digit = ch.unicode() - '0';
        n = n > (std::numeric_limits<qint64>::max() - digit) / 10 ? std::numeric_limits<qint64>::max()
                                                                    : n * 10 + digit;
    }
    return n;
}

} // namespace

ExportRange exportRange(const QString &rangeText, int lastRecord)
{
    ExportRange out;
    const QString text = rangeText.trimmed().isEmpty() ? QStringLiteral("1-%1").arg(lastRecord) : rangeText.trimmed();
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() == 1 && !items[0].contains(QLatin1Char('-'))) {
        bool ok = false;
        const double value = items[0].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            out.refused = true;
            return out;
        }
        const double n = std::round(value);
        if (n >= 1)
            out.records << (n > lastRecord ? lastRecord : int(n));
        return out;
    }
    for (const QString &item : items) {
        const int dash = item.indexOf(QLatin1Char('-'));
        if (dash < 0)
            break;
        const qint64 a = leadingNumber(item.left(dash));
        qint64 b = leadingNumber(item.mid(dash + 1));
        if (a < 1 || a > lastRecord)
            break;
        if (b > lastRecord)
            b = lastRecord;
        if (b < a)
            b = a;
        for (qint64 k = a; k <= b; ++k)
            out.records << int(k);
    }
    return out;
}

int writeExportRecords(QIODevice &out, const QStringList &rendered, const QList<int> &records, QString *error,
                       int *skipped)
{
    int count = 0;
    if (skipped)
        *skipped = 0;
    for (const int k : records) {
        const QString text = rendered.value(k - 1);
        const QByteArray record = text.isEmpty() ? QByteArray() : zoom::RenderedToIso2709File(text);
        if (record.isEmpty()) {
            if (skipped)
                ++*skipped;
            continue;
        }
        const QByteArray bytes = record + "\r\n";
        if (out.write(bytes) != bytes.size()) {
            *error = out.errorString();
            return count;
        }
        ++count;
    }
    return count;
}

} // namespace korvel::zclient
