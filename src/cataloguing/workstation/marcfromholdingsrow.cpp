#include "cataloguing/workstation/marcfromholdingsrow.h"
#include "common/globals.h"

#include "common/marc/iso2709.h"
#include "common/marc/textrecord.h"
#include "common/settings.h"

#include <QRegularExpression>

namespace korvel {

namespace {

const QString kApp = QStringLiteral("vuzoravo");
const QString kSection = QStringLiteral("Setting");
const QString kAgencyKey = QStringLiteral("KorvelBmAgency");

// A decimal number without trailing zeros: 25.50 -> 25.5, 0.00 -> 0.
QString plainDecimal(QString n)
{
    if (n.contains(u'.')) {
        while (n.endsWith(u'0'))
            n.chop(1);
        if (n.endsWith(u'.'))
            n.chop(1);
    }
    return n;
}

bool isDecimalText(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return re.match(s).hasMatch();
}

// The column's value as text: Null or missing is empty; numbers as plain
// decimal text without trailing zeros.
QString columnText(const QSqlRecord &row, const QString &name, bool trim = true)
{
    const int i = row.indexOf(name);
    if (i < 0)
        return QString();
    const QVariant v = row.value(i);
    if (v.isNull() || !v.isValid())
        return QString();
    QString text;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        text = plainDecimal(QString::number(v.toDouble(), 'f', 6));
        break;
    default:
        text = v.toString();
        break;
    }
    text = marc::separatorsAsBlanks(text);
    if (!trim)
        return text;
    text = trimBlanks(text);
    // Money read as text (PostgreSQL NUMERIC) loses its trailing zeros too.
    if (name == QStringLiteral("单价") && isDecimalText(text))
        text = plainDecimal(text);
    return text;
}

} // namespace

QString catalogingAgency()
{
    return getSetting(kApp, kSection, kAgencyKey, QStringLiteral("青萝软件"));
}

bool setCatalogingAgency(const QString &agency)
{
    return saveSetting(kApp, kSection, kAgencyKey, agency);
}

namespace madeMarcBM {

QByteArray MarcFromHoldingsRow(const QSqlRecord &row, const QDateTime &serverTime,
                               const QString &agency)
{
    auto value = [&](const char *alias) { return columnText(row, QString::fromUtf8(alias)); };

    marc::TextRecord r;
    r.leader = QStringLiteral("     nam  22        450 ");
    r.addControlField("001", QStringLiteral("QV") + serverTime.toString(QStringLiteral("yyyyMMddHHmmss")));

    // Adds a field of the subfields whose values are not empty, when there is one.
    auto add = [&](const char *tag, std::initializer_list<std::pair<char, QString>> parts) {
        QList<std::pair<char, QString>> subfields;
        for (const auto &[code, v] : parts)
            if (!v.isEmpty())
                subfields.append({code, v});
        if (!subfields.isEmpty())
            r.addField(tag, subfields);
    };
    const QString volume = value("卷次");
    const QString classNumber = value("分类号");
    add("010", {{'a', value("ISBN")}, {'d', value("单价")}});
    add("101", {{'a', value("语种")}});
    add("200", {{'a', value("书名")}, {'f', value("著者")}});
    add("205", {{'a', value("版本")}, {'b', volume}});
    add("210", {{'a', value("出版地")}, {'c', value("出版者")}, {'d', value("出版日期")}});
    add("215", {{'a', value("页数")}, {'d', value("尺寸")}, {'e', value("附件")}});
    add("225", {{'a', value("丛书名")}, {'f', value("丛书著者")}});
    add("300", {{'a', value("附注")}});
    const QString subjects = columnText(row, QStringLiteral("主题词"), false);
    for (const QString &piece : subjects.split(u',', Qt::SkipEmptyParts))
        add("606", {{'a', piece}});
    add("690", {{'a', classNumber}, {'v', volume}});
    add("801", {{'a', marc::separatorsAsBlanks(agency)}});
    add("905", {{'d', classNumber}, {'e', value("种次号")}});

    return marc::writeRecord(marc::encodeRecord(r));
}

QByteArray MarcFromHoldingsRow(const QSqlRecord &row, const QDateTime &serverTime)
{
    return MarcFromHoldingsRow(row, serverTime, catalogingAgency());
}

QByteArray MarcFromHoldingsRow(const QSqlQuery &query, const QDateTime &serverTime)
{
    return MarcFromHoldingsRow(query.isValid() ? query.record() : QSqlRecord(), serverTime);
}

} // namespace madeMarcBM
} // namespace korvel
