#include "acquisitions/acceptance.h"
#include "acquisitions/orderentry.h"
#include "acquisitions/orderrecord.h"
#include "common/database.h"
#include "common/money.h"
#include "common/schema.h"
#include "common/textcheck.h"

#include <QSqlQuery>

namespace korvel::acquisitions {

namespace {

struct DetailField {
    const char *column;
    int limit;
    const char *caption;
};
const DetailField kDetail[AcceptanceStore::kFields] = {
    {"bookname", 50, "书名"},     {"author", 30, "作者"},    {"publisher", 30, "出版者"},
    {"isbn", 13, "ISBN"},         {"zdcode", 20, "征订号"},  {"pages", 0, "页码"},
    {"docclass", 10, "文献类型"}, {"lagclass", 15, "作品语种"}, {"pubdate", 0, "出版日期"},
    {"yscount", 0, "册数"},       {"ysprice", 0, "价格"},    {"edition", 10, "版本"},
    {"measure", 10, "尺寸"}};

bool isNumberField(int field)
{
    return field == AcceptanceStore::kPages || field == AcceptanceStore::kCopies || field == AcceptanceStore::kPrice;
}

} // namespace

QStringList AcceptanceStore::headers()
{
    return QStringLiteral("cgkID|书   名|著 者|卷次版本|价 格|册 数|批 号|采购来源|验收日期").split(QLatin1Char('|'));
}

QString AcceptanceStore::fieldName(int field)
{
    return field >= 0 && field < kFields ? QString::fromLatin1(kDetail[field].column) : QString();
}

int AcceptanceStore::fieldLimit(int field)
{
    return field >= 0 && field < kFields ? kDetail[field].limit : 0;
}

std::optional<QList<QStringList>> AcceptanceStore::list(const SqlWhere &where, const QString &orderBy)
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    constexpr int kPriceCell = 4, kCells = 9;
    QSqlQuery q;
    if (!m_conn.execStreamed(QStringLiteral("SELECT cgkid, bookname, author, edition, %1, yscount, batch, bookfrom, %2 "
                                            "FROM cgk")
                                     .arg(d.fen(QStringLiteral("ysprice")), d.dateSlashed(QStringLiteral("ysdate")))
                                 + where.text + orderBy,
                             where.values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<QStringList> rows;
    while (q.next()) {
        QStringList cells;
        cells.reserve(kCells);
        for (int c = 0; c < kCells; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                cells << QString();
            else if (c == kPriceCell)
                cells << Money::fromFen(v.toLongLong()).toString();
            else
                cells << v.toString();
        }
        rows << cells;
    }
    return rows;
}

std::optional<std::optional<AcceptanceStore::Line>> AcceptanceStore::read(qint64 id)
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    QStringList columns;
    for (int f = 0; f < kFields; ++f)
        columns << (f == kPrice ? d.fen(QStringLiteral("ysprice")) : fieldName(f));
    columns << d.dateText(QStringLiteral("yddate")) << d.dateText(QStringLiteral("ysdate"))
            << QStringLiteral("ysname") << QStringLiteral("batch") << QStringLiteral("bookfrom");
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM cgk WHERE cgkid = ?").arg(columns.join(QLatin1Char(','))), {id},
                     &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::optional<Line>();
    Line line;
    for (int f = 0; f < kFields; ++f) {
        const QVariant v = q.value(f);
        if (v.isNull())
            line.fields << QString();
        else if (f == kPrice)
            line.fields << Money::fromFen(v.toLongLong()).toString();
        else
            line.fields << v.toString();
    }
    line.ordered = q.value(kFields).toString();
    line.received = q.value(kFields + 1).toString();
    line.receiver = q.value(kFields + 2).toString();
    line.batch = q.value(kFields + 3).toString();
    line.supplier = q.value(kFields + 4).toString();
    return std::optional<Line>(line);
}

int AcceptanceStore::update(qint64 id, const QList<int> &fields, const QStringList &texts)
{
    m_error.clear();
    QStringList sets;
    QVariantList values;
    for (int f = 0; f < kFields; ++f) {
        if (!fields.contains(f))
            continue;
        const QString text = texts.value(f);
        sets << fieldName(f) + QStringLiteral(" = ?");
        if (text.isEmpty()) {
            values << QVariant();
        } else if (isNumberField(f)) {
            const auto shown = acceptanceNumberText(f, text);
            if (!shown) {
                m_error = invalidNumberText();
                return -1;
            }
            if (f == kPrice)
                values << Money::parse(*shown)->param();
            else
                values << shown->toLongLong();
        } else {
            values << text;
        }
    }
    if (sets.isEmpty())
        return 0;
    values << id;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE cgk SET %1 WHERE cgkid = ?").arg(sets.join(QStringLiteral(", "))), values,
                     &q)) {
        m_error = m_conn.errorText();
        return -1;
    }
    return q.numRowsAffected();
}

std::optional<QString> acceptanceNumberText(int field, const QString &text)
{
    // 价格 reads as the order form's price box, 页码 and 册数 as its whole
    // number boxes.
    return numberBoxText(field == AcceptanceStore::kPrice ? kPriceBox : 0, text.trimmed());
}

int validateAcceptance(const QStringList &fields, QString *message)
{
    struct Required {
        int field;
        const char16_t *text;
    };
    static const Required required[] = {
        {0, u"图书采购'书  名'不能为空，取消该操作。"},
        {AcceptanceStore::kCopies, u"图书验收'册  数'不能为空，取消该操作。"},
        {AcceptanceStore::kPrice, u"图书验收'价  格'不能为空，取消该操作。"}};
    for (const Required &r : required) {
        if (fields.value(r.field).trimmed().isEmpty()) {
            *message = QString::fromUtf16(r.text);
            return r.field;
        }
    }
    // A save reached without leaving the field (Alt+N and the other keys)
    // checks the numbers again.
    for (int f : {int(AcceptanceStore::kPages), int(AcceptanceStore::kCopies), int(AcceptanceStore::kPrice)}) {
        const QString t = fields.value(f).trimmed();
        if (!t.isEmpty() && !acceptanceNumberText(f, t)) {
            *message = invalidNumberText();
            return f;
        }
    }
    // The boxes take no more typed characters than their limits, but a
    // value the form put there stays whole: the column refuses what it
    // cannot hold.
    for (int f = 0; f < AcceptanceStore::kFields; ++f) {
        const int width = columnWidth(QStringLiteral("cgk"), AcceptanceStore::fieldName(f));
        const qsizetype length = fields.value(f).size();
        if (width > 0 && length > width) {
            *message = tooLongMessage(QString::fromUtf8(kDetail[f].caption), width, int(length));
            return f;
        }
    }
    return -1;
}

} // namespace korvel::acquisitions
