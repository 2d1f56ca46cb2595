#include "circulation/losses/writeoffs.h"
#include "common/copystates.h"
#include "common/database.h"
#include "common/report/reportparts.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace korvel::circulation {

QStringList writeOffCauses()
{
    return {copystate::kLost, copystate::kWrittenOff, QStringLiteral("下落不明")};
}

using namespace copystate;

namespace {

QString day(const QVariant &v)
{
    const QDate d = toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString withWhere(QString sql, const SqlWhere &where, const QString &orderby = QString())
{
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.text;
    if (!orderby.isEmpty())
        sql += QStringLiteral(" order by ") + orderby;
    return sql;
}

QVariant priceParam(const std::optional<Money> &price)
{
    return price ? price->param() : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

TypedDate readTypedDate(const QString &text)
{
    static const QRegularExpression parts(QStringLiteral("^\\s*(\\d{1,4})([-/.])(\\d{1,4})(?:\\2(\\d{1,4}))?\\s*$"));
    const QRegularExpressionMatch m = parts.match(text);
    if (!m.hasMatch())
        return {};
    const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
    if (a.size() == 4 && !c.isEmpty()) {
        const QDate d(a.toInt(), b.toInt(), c.toInt());
        return d.isValid() ? TypedDate{TypedDate::Valid, d} : TypedDate{};
    }
    // Other forms a calendar reads: a short year first, the year last
    // (month or day first), or month and day of this year.
    auto year = [](const QString &y) { return y.size() <= 2 ? 2000 + y.toInt() % 100 : y.toInt(); };
    QList<QDate> candidates;
    if (c.isEmpty()) {
        candidates << QDate(QDate::currentDate().year(), a.toInt(), b.toInt());
    } else {
        if (a.size() < 4)
            candidates << QDate(year(a), b.toInt(), c.toInt());
        if (c.size() != 3) {
            candidates << QDate(year(c), a.toInt(), b.toInt()) << QDate(year(c), b.toInt(), a.toInt());
        }
    }
    for (const QDate &d : candidates)
        if (d.isValid())
            return {TypedDate::ShortYear, QDate()};
    return {};
}

std::optional<SqlWhere> WriteOffs::findFilter(const Dialect &d, const QString &choice, const QString &text)
{
    static const std::pair<const char *, const char *> columns[] = {
        {"书名", "bookname"}, {"作者", "author"}, {"条码号", "barcode"}, {"注销原因", "cause"}, {"注销日期", "outdate"}};
    for (const auto &[caption, column] : columns) {
        if (choice != QString::fromUtf8(caption))
            continue;
        QString expr = QString::fromLatin1(column);
        if (expr == QLatin1String("outdate"))
            expr = d.dateText(expr);
        return SqlWhere{d.ilikeEscaped(expr, QStringLiteral("?")),
                        {QLatin1Char('%') + Dialect::likeEscaped(text, true) + QLatin1Char('%')}};
    }
    return std::nullopt;
}

bool WriteOffs::list(const SqlWhere &where, const QString &orderby, QList<QStringList> *rows)
{
    rows->clear();
    QSqlQuery q;
    const QString sql = withWhere(QStringLiteral("select BookOutID,outdate,bookname,author,barcode,%1,cause,"
                                                 "operater,memo from BookOut")
                                      .arg(m_conn.dialect().fen(QStringLiteral("price"))),
                                  where, orderby);
    if (!m_conn.exec(sql, where.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < 9; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                row << QString();
            else if (c == 1)
                row << day(v);
            else if (c == 5)
                row << Money::fromFenVariant(v).value_or(Money()).toString();
            else
                row << v.toString();
        }
        rows->append(row);
    }
    return true;
}

bool WriteOffs::restore(qint64 id)
{
    Transaction t(m_conn);
    if (!t.started()) {
        m_error = m_conn.errorText();
        return false;
    }
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT barcode FROM BookOut WHERE BookOutID = ?") + m_conn.dialect().rowLock(),
                     {id}, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    if (!q.next()) {
        m_error = writeoffmsg::gone();
        return false;
    }
    const QVariant barcode = q.value(0);
    if (!m_conn.exec(QStringLiteral("UPDATE sck SET borrowstatus = ?, bookstatus = ? WHERE barcode = ?"),
                     {kLendable, kOnShelf, barcode})
        || !m_conn.exec(QStringLiteral("DELETE FROM BookOut WHERE BookOutID = ?"), {id}) || !t.commit()) {
        m_error = m_conn.errorText();
        return false;
    }
    return true;
}

WriteOffs::BarcodeState WriteOffs::stateIn(const QString &barcode)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT 1 FROM BookOut WHERE barcode = ? UNION ALL "
                                    "SELECT 1 FROM sck WHERE barcode = ? AND bookstatus = ?"),
                     {barcode, barcode, kWrittenOff}, &q)) {
        m_error = m_conn.errorText();
        return BarcodeState::Failed;
    }
    if (q.next())
        return BarcodeState::WrittenOff;
    if (!m_conn.exec(QStringLiteral("SELECT 1 FROM jhsk WHERE barcode = ?"), {barcode}, &q)) {
        m_error = m_conn.errorText();
        return BarcodeState::Failed;
    }
    return q.next() ? BarcodeState::OnLoan : BarcodeState::Free;
}

WriteOffs::BarcodeState WriteOffs::barcodeState(const QString &barcode)
{
    return stateIn(barcode);
}

WriteOffs::Lookup WriteOffs::copyInfo(const QString &barcode, WriteOff *into)
{
    QSqlQuery q;
    if (!m_conn.exec(m_conn.dialect().limit(QStringLiteral("SELECT bookname, author, %1 FROM BookV "
                                                           "WHERE barcode = ?")
                                                .arg(m_conn.dialect().fen(QStringLiteral("price"))),
                                            1),
                     {barcode}, &q)) {
        m_error = m_conn.errorText();
        return Lookup::Failed;
    }
    if (!q.next())
        return Lookup::NotFound;
    into->bookname = q.value(0).toString();
    into->author = q.value(1).toString();
    into->price = Money::fromFenVariant(q.value(2));
    return Lookup::Found;
}

WriteOffs::Lookup WriteOffs::load(qint64 id, WriteOff *into)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT BookOutID, outdate, bookname, author, barcode, %1, cause, operater, memo "
                                    "FROM BookOut WHERE BookOutID = ?")
                         .arg(m_conn.dialect().fen(QStringLiteral("price"))),
                     {id}, &q)) {
        m_error = m_conn.errorText();
        return Lookup::Failed;
    }
    if (!q.next())
        return Lookup::NotFound;
    into->id = q.value(0).toLongLong();
    into->outdate = toDate(q.value(1));
    into->bookname = q.value(2).toString();
    into->author = q.value(3).toString();
    into->barcode = q.value(4).toString();
    into->price = Money::fromFenVariant(q.value(5));
    into->cause = q.value(6).toString();
    into->operatorName = q.value(7).toString();
    into->memo = q.value(8).toString();
    return Lookup::Found;
}

WriteOffs::Saved WriteOffs::failed(const QString &why)
{
    m_error = why.isEmpty() ? m_conn.errorText() : why;
    return Saved::Failed;
}

WriteOffs::Saved WriteOffs::add(const WriteOff &w)
{
    const Dialect &d = m_conn.dialect();
    Transaction t(m_conn);
    if (!t.started())
        return failed();
    // The copy's rows are locked first: a loan or another write-off of the
    // copy waits for this one, and this one sees what they committed.
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT sckid FROM sck WHERE barcode = ?") + d.rowLock(), {w.barcode}, &q))
        return failed();
    switch (stateIn(w.barcode)) {
    case BarcodeState::WrittenOff: return Saved::WrittenOff;
    case BarcodeState::OnLoan: return Saved::OnLoan;
    case BarcodeState::Failed: return Saved::Failed;
    case BarcodeState::Free: break;
    }
    if (!m_conn.exec(QStringLiteral("INSERT INTO BookOut (bookname, author, barcode, price, cause, memo, outdate, "
                                    "operater) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {w.bookname, w.author, w.barcode, priceParam(w.price), w.cause, w.memo,
                      d.dateParam(w.outdate), w.operatorName})
        || !m_conn.exec(QStringLiteral("UPDATE sck SET bookstatus = ?, borrowstatus = ? "
                                       "WHERE barcode = ? AND bookstatus <> ?"),
                        {kWrittenOff, kNotLendable, w.barcode, kWrittenOff}))
        return failed();
    return t.commit() ? Saved::Done : failed();
}

WriteOffs::Saved WriteOffs::update(const WriteOff &w)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE BookOut SET bookname = ?, author = ?, barcode = ?, price = ?, cause = ?, "
                                    "memo = ? WHERE BookOutID = ?"),
                     {w.bookname, w.author, w.barcode, priceParam(w.price), w.cause, w.memo, w.id}, &q))
        return failed();
    if (q.numRowsAffected() != 1) {
        m_error = writeoffmsg::gone();
        return Saved::Gone;
    }
    return Saved::Done;
}

Report WriteOffs::ledgerReport(const QString &title)
{
    constexpr int kWidth = 8800;
    Report r;
    r.title = title;
    r.paper = Paper::a4();
    auto heavyRule = [](ReportBand &b, int top) {
        for (int i = 0; i < 5; ++i)
            b.line(0, top + i, kWidth, 0, 1);
    };
    r.reportHeader.setHeight(480)
        .label(QStringLiteral("藏书注销帐"), 2835, 0, 3405, 480, Qt::AlignCenter)
        .font(ReportFont().size(16).setBold())
        .label(QStringLiteral("%i"), 0, 180, 2000, 300);
    static const ReportColumn columns[] = {{"书      名", "bookname", 0, 3400}, {"著 者", "author", 3400, 1200},
                                           {"条码号", "barcode", 4600, 1600},    {"价 格", "price", 6200, 1200},
                                           {"注销原因", "cause", 7400, 1400}};
    r.pageHeader.setHeight(300);
    r.detail.setHeight(320);
    ColumnPlaces places;
    places.fieldTop = 40;
    places.formatOf = [](const QString &field) {
        return field == QLatin1String("price") ? QStringLiteral("0.00") : QString();
    };
    addColumns(r, columns, places);
    heavyRule(r.pageHeader, 270);
    r.pageFooter.setHeight(360).label(QStringLiteral("报表日期：%d"), 0, 80, 3000).label(
        QStringLiteral("第%p页 共%P页"), 6400, 80, 2400, 240, Qt::AlignRight | Qt::AlignVCenter);
    heavyRule(r.pageFooter, 30);
    r.reportFooter.setHeight(400).label(QStringLiteral("合计："), 0, 100, 1080).count(1080, 100, 1500);
    r.reportFooter.last().alignment = Qt::AlignLeft | Qt::AlignVCenter;
    r.reportFooter.sum(QStringLiteral("price"), 5800, 100, 2000, 240, QStringLiteral("0.00"));
    heavyRule(r.reportFooter, 30);
    return r;
}

bool WriteOffs::ledgerRows(const SqlWhere &where, ReportData *data)
{
    *data = ReportData({QStringLiteral("bookname"), QStringLiteral("author"), QStringLiteral("barcode"),
                        QStringLiteral("price"), QStringLiteral("cause"), QStringLiteral("outdate")});
    QSqlQuery q;
    if (!m_conn.exec(withWhere(QStringLiteral("select bookname,author,barcode,%1,cause,outdate from BookOut")
                                   .arg(m_conn.dialect().fen(QStringLiteral("price"))),
                               where),
                     where.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next()) {
        const std::optional<Money> price = Money::fromFenVariant(q.value(3));
        data->addRow({q.value(0), q.value(1), q.value(2), price ? QVariant::fromValue(*price) : QVariant(),
                      q.value(4), toDate(q.value(5))});
    }
    return true;
}

ExcelExport WriteOffs::exportLayout()
{
    ExcelExport e;
    e.title = QStringLiteral("藏书注销帐");
    e.columns = {{QStringLiteral("正题名"), 40}, {QStringLiteral("著者"), 10}, {QStringLiteral("条形码"), 13},
                 {QStringLiteral("价格"), 10, QStringLiteral("0.00")}, {QStringLiteral("注销原因"), 10}};
    return e;
}

QString WriteOffs::exportSql(const Dialect &d, const SqlWhere &where)
{
    return withWhere(QStringLiteral("select bookname,author,barcode,%1,cause,outdate from BookOut")
                         .arg(d.fen(QStringLiteral("price"))),
                     where);
}

bool WriteOffExportRows::next(QVariantList *row)
{
    if (!SqlRowSource::next(row))
        return false;
    if (row->size() > 3) {
        const std::optional<Money> price = Money::fromFenVariant(row->at(3));
        (*row)[3] = price ? QVariant(price->toString()) : QVariant();
    }
    // outdate is read but not written.
    if (row->size() > 5)
        row->removeLast();
    return true;
}

} // namespace korvel::circulation
