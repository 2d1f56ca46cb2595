#include "acquisitions/orderentry.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/money.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <limits>

namespace korvel::acquisitions {

namespace {

std::optional<qint64> wholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const qint64 n = text.toLongLong();
    if (n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return n;
}

} // namespace

QString invalidNumberText()
{
    return QStringLiteral("无效数字格式，取消该操作。");
}

std::optional<QString> numberBoxText(int box, const QString &text)
{
    if (box == kPriceBox) {
        const auto m = Money::parse(text);
        return m ? std::optional<QString>(m->toString()) : std::nullopt;
    }
    const auto n = wholeNumber(text);
    return n ? std::optional<QString>(QString::number(*n)) : std::nullopt;
}

std::optional<QDate> parseOrderDate(const QString &text, QString *message)
{
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression yearLast(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = yearFirst.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return d;
    } else if ((m = yearLast.match(t)).hasMatch()
               && QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()).isValid()) {
        *message = QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)");
        return std::nullopt;
    }
    *message = QStringLiteral("请输入正确的日期格式(例如:2003-01-01)");
    return std::nullopt;
}

OrderValidation validateOrder(const QStringList &texts)
{
    OrderValidation v;
    auto refuse = [&v](int box, const QString &message, bool errorIcon = true) {
        v.box = box;
        v.message = message;
        v.errorIcon = errorIcon;
        return v;
    };
    auto text = [&texts](int box) { return box < texts.size() ? texts.at(box).trimmed() : QString(); };
    struct Required { int box; const char *message; };
    static const Required before[] = {
        {kSupplierBox, "图书采购'来 源'不能为空，取消该操作。"},
        {kTitleBox, "图书采购'书  名'不能为空，取消该操作。"},
        {kPriceBox, "图书采购'估 价'不能为空，取消该操作。"},
        {kMethodBox, "图书采购'采购方式'不能为空，取消该操作。"},
    };
    for (const Required &r : before)
        if (text(r.box).isEmpty())
            return refuse(r.box, QString::fromUtf8(r.message));
    QString dateMessage;
    const std::optional<QDate> date = parseOrderDate(text(kOrderDateBox), &dateMessage);
    if (!date)
        return refuse(kOrderDateBox, dateMessage, false);
    if (text(kCopiesBox).isEmpty())
        return refuse(kCopiesBox, QStringLiteral("图书采购'预定册数'不能为空，取消该操作。"));

    // The number boxes once more: a value copied in or edited after the box
    // was left must be a number too.
    v.values = OrderValues(kOrderBoxes);
    for (int box : {kPagesBox, kPriceBox, kCopiesBox}) {
        const QString t = text(box);
        if (t.isEmpty())
            continue;
        if (box == kPriceBox) {
            const auto m = Money::parse(t);
            if (!m)
                return refuse(box, invalidNumberText());
            v.values[box] = QVariant::fromValue(*m);
        } else {
            const auto n = wholeNumber(t);
            if (!n)
                return refuse(box, invalidNumberText());
            v.values[box] = *n;
        }
    }
    for (int box = 0; box < kOrderBoxes; ++box) {
        if (box == kPagesBox || box == kPriceBox || box == kCopiesBox)
            continue;
        if (box == kOrderDateBox)
            v.values[box] = *date;
        else if (!text(box).isEmpty())
            v.values[box] = box == kClassBox ? text(box).toUpper() : text(box);
    }
    v.ok = true;
    return v;
}

std::optional<CodeKind> boxCodeKind(int box)
{
    switch (box) {
    case 10: return CodeKind::Size;
    case 12: return CodeKind::DocumentType;
    case 13: return CodeKind::Language;
    case kMethodBox: return CodeKind::PurchaseMethod;
    default: return std::nullopt;
    }
}

QString missingCodeQuestion(CodeKind kind, const QString &text)
{
    QString what;
    switch (kind) {
    case CodeKind::Size: what = QStringLiteral("图书尺寸"); break;
    case CodeKind::DocumentType: what = QStringLiteral("文献类型"); break;
    case CodeKind::Language: what = QStringLiteral("作品语言"); break;
    default: what = QStringLiteral("采购方式"); break;
    }
    return what + QStringLiteral("：‘") + text + QStringLiteral("’不存在，是否添加。");
}

QString isbnPrefix(const QString &isbn)
{
    const qsizetype first = isbn.indexOf(QLatin1Char('-'));
    if (first < 0)
        return QString();
    const qsizetype second = isbn.indexOf(QLatin1Char('-'), first + 1);
    return second < 0 ? QString() : isbn.left(second);
}

std::optional<QList<qint64>> OrderStore::ids(const SqlWhere &where)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT cgkid FROM cgk") + where.text + QStringLiteral(" ORDER BY cgkid"),
                     where.values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<qint64> list;
    while (q.next())
        list << q.value(0).toLongLong();
    return list;
}

std::optional<QList<qint64>> OrderStore::openIds()
{
    return ids({QStringLiteral(" WHERE status = 0 OR status = 1"), {}});
}

std::optional<QStringList> OrderStore::readOrder(qint64 id)
{
    QStringList columns = orderColumns();
    columns[kPriceBox] = m_conn.dialect().fen(QStringLiteral("price"));
    columns << QStringLiteral("batch");
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM cgk WHERE cgkid = ?").arg(columns.join(QLatin1Char(','))), {id},
                     &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return QStringList();
    QStringList texts;
    for (int i = 0; i <= kBatchBox; ++i) {
        const QVariant v = q.value(i);
        if (v.isNull())
            texts << QString();
        else if (i == kPriceBox)
            texts << Money::fromFenVariant(v).value_or(Money()).toString();
        else if (i == kOrderDateBox)
            texts << toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
        else
            texts << v.toString();
    }
    return texts;
}

qint64 OrderStore::insert(const OrderValues &values, const QString &operatorName)
{
    const qint64 id = insertOrder(m_conn, values, operatorName, &m_error);
    return id;
}

bool OrderStore::update(qint64 id, const QList<int> &changedBoxes, const OrderValues &values)
{
    QStringList sets;
    QVariantList params;
    for (int box : changedBoxes) {
        if (box < 0 || box >= kOrderBoxes)
            continue;
        sets << orderColumns().at(box) + QStringLiteral(" = ?");
        params << orderParam(m_conn, values.value(box));
    }
    if (sets.isEmpty())
        return true;
    params << id;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE cgk SET %1 WHERE cgkid = ?").arg(sets.join(QStringLiteral(", "))), params,
                     &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    if (q.numRowsAffected() != 1) {
        m_error = QStringLiteral("采购定单-%1已经不存在。").arg(id);
        return false;
    }
    return true;
}

std::optional<bool> OrderStore::supplierExists(const QString &name)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT publisher FROM cggys WHERE publisher = ?"), {name}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    return q.next();
}

std::optional<bool> OrderStore::codeExists(CodeKind kind, const QString &text)
{
    CodeTables codes(m_conn);
    const bool found = codes.exists(kind, text);
    if (!found && !codes.errorText().isEmpty()) {
        m_error = codes.errorText();
        return std::nullopt;
    }
    return found;
}

bool OrderStore::addCode(CodeKind kind, const QString &text)
{
    CodeTables codes(m_conn);
    if (codes.add(kind, text))
        return true;
    m_error = codes.errorText();
    return false;
}

std::optional<PublisherPlace> OrderStore::publisherOfIsbn(const QString &isbn)
{
    const QString prefix = isbnPrefix(isbn);
    if (prefix.isEmpty())
        return std::nullopt;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT c_cbd, c_cbs FROM cbk WHERE c_sbn = ?"), {prefix}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return PublisherPlace{q.value(0).toString(), q.value(1).toString()};
}

} // namespace korvel::acquisitions
