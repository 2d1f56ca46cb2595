#include "circulation/fines/finedesk.h"
#include "common/copystates.h"
#include "common/database.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korvel::circulation {

using namespace copystate;

namespace {

QString day(const QVariant &v)
{
    return toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString fineCauseText(FineCause cause)
{
    switch (cause) {
    case FineCause::Overdue: return QStringLiteral("超期");
    case FineCause::Damage: return QStringLiteral("污损");
    case FineCause::Loss: return kLost;
    }
    return QString();
}

std::optional<Money> FineDesk::parseAmount(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d{0,10})(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const QString fraction = m.captured(3) + QStringLiteral("000");
    qint64 fen = m.captured(2).toLongLong() * 100 + fraction.left(2).toLongLong();
    if (fraction.at(2).digitValue() >= 5)
        ++fen;
    if (fen > Money::kMaxColumnFen)
        return std::nullopt;
    return Money::fromFen(m.captured(1).isEmpty() ? fen : -fen);
}

QString FineDesk::multipleText(Money multiple)
{
    QString t = multiple.toString();
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

Money FineDesk::times(Money amount, Money multiple)
{
    const qint64 product = amount.fen() * multiple.fen(); // in hundredths of a fen
    qint64 fen = product / 100;
    const qint64 rest = product % 100;
    if (rest >= 50)
        ++fen;
    else if (rest <= -50)
        --fen;
    return Money::fromFen(fen);
}

FineDesk::Lookup FineDesk::lookup(const QString &sql, const QVariantList &values, QSqlQuery *q)
{
    if (!m_conn.exec(sql, values, q)) {
        m_error = m_conn.errorText();
        return Lookup::Failed;
    }
    return q->next() ? Lookup::Found : Lookup::NotFound;
}

FineDesk::Lookup FineDesk::readerName(const QString &readerCode, QString *name)
{
    QSqlQuery q;
    const Lookup r = lookup(QStringLiteral("SELECT name FROM dzk WHERE readercode = ?"), {readerCode}, &q);
    if (r == Lookup::Found)
        *name = q.value(0).toString();
    return r;
}

FineDesk::Lookup FineDesk::readerByName(const QString &name, QString *readerCode)
{
    QSqlQuery q;
    const Lookup r = lookup(
        m_conn.dialect().limit(QStringLiteral("SELECT readercode FROM dzk WHERE name = ? ORDER BY readercode"), 1),
        {name}, &q);
    if (r == Lookup::Found)
        *readerCode = q.value(0).toString();
    return r;
}

FineDesk::Lookup FineDesk::loanByBarcode(const QString &barcode, FineLoan *loan)
{
    QSqlQuery q;
    const Lookup r = lookup(QStringLiteral("SELECT ReaderCode, Name, BookName, jhskid FROM JhskV WHERE BarCode = ?"),
                            {barcode}, &q);
    if (r == Lookup::Found)
        *loan = {q.value(0).toString(), q.value(1).toString(), barcode, q.value(2).toString(),
                 q.value(3).toLongLong()};
    return r;
}

FineDesk::Lookup FineDesk::loanByTitle(const QString &title, FineLoan *loan)
{
    QSqlQuery q;
    const Lookup r = lookup(m_conn.dialect().limit(QStringLiteral("SELECT ReaderCode, Name, BarCode, jhskid FROM JhskV "
                                                                  "WHERE BookName = ? ORDER BY jhskid"),
                                                   1),
                            {title}, &q);
    if (r == Lookup::Found)
        *loan = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), title, q.value(3).toLongLong()};
    return r;
}

FineDesk::Lookup FineDesk::readerHasLoan(const QString &readerCode, const QString &barcode, qint64 *loanId)
{
    QSqlQuery q;
    const Lookup r = lookup(QStringLiteral("SELECT jhskid FROM jhsk WHERE barcode = ? AND readercode = ?"),
                            {barcode, readerCode}, &q);
    if (r == Lookup::Found && loanId)
        *loanId = q.value(0).toLongLong();
    return r;
}

bool FineDesk::overdueFine(const QString &readerCode, const QString &barcode, const QDate &today, OverdueFine *fine)
{
    *fine = OverdueFine();
    const Dialect &d = m_conn.dialect();
    QSqlQuery q;
    const Lookup loan = lookup(QStringLiteral("SELECT %1, %2, %3, j.yhdate FROM JhskV v JOIN jhsk j "
                                              "ON j.jhskid = v.jhskid WHERE v.BarCode = ?")
                                   .arg(d.fen(QStringLiteral("v.Price")), d.fen(QStringLiteral("v.lost")),
                                        d.fen(QStringLiteral("v.fine"))),
                               {barcode}, &q);
    if (loan == Lookup::Failed)
        return false;
    if (loan == Lookup::NotFound)
        return true;
    const std::optional<Money> price = Money::fromFenVariant(q.value(0));
    const std::optional<Money> lost = Money::fromFenVariant(q.value(1));
    const Money perDay = Money::fromFenVariant(q.value(2)).value_or(Money());
    const QDate due = toDate(q.value(3));

    QDate reference = today;
    const Lookup registered =
        lookup(QStringLiteral("SELECT %1, createdate FROM diushik WHERE readercode = ? AND barcode = ?")
                   .arg(d.fen(QStringLiteral("yfjine"))),
               {readerCode, barcode}, &q);
    if (registered == Lookup::Failed)
        return false;
    if (registered == Lookup::Found) {
        FineAmount loss;
        loss.due = Money::fromFenVariant(q.value(0)).value_or(Money());
        if (price && lost)
            loss.formula = QStringLiteral("=(") + price->toString() + QLatin1Char('*') + multipleText(*lost)
                           + QLatin1Char(')');
        fine->registeredLoss = loss;
        if (toDate(q.value(1)).isValid())
            reference = toDate(q.value(1));
    }
    if (!due.isValid() || due >= reference)
        return true;
    fine->days = int(due.daysTo(reference));
    fine->overdue = FineAmount{perDay * fine->days, QStringLiteral("=(") + perDay.toString() + QLatin1Char('*')
                                                        + QString::number(fine->days) + QLatin1Char(')')};
    return true;
}

std::optional<FineAmount> FineDesk::causeAmount(const QString &barcode, FineCause cause)
{
    const Dialect &d = m_conn.dialect();
    const QString multipleColumn = cause == FineCause::Damage ? QStringLiteral("defile") : QStringLiteral("lost");
    m_error.clear();
    QSqlQuery q;
    if (lookup(QStringLiteral("SELECT %1, %2 FROM JhskV WHERE BarCode = ?")
                   .arg(d.fen(QStringLiteral("Price")), d.fen(multipleColumn)),
               {barcode}, &q)
        != Lookup::Found)
        return std::nullopt;
    const std::optional<Money> price = Money::fromFenVariant(q.value(0));
    const std::optional<Money> multiple = Money::fromFenVariant(q.value(1));
    if (!price || !multiple)
        return std::nullopt;
    return FineAmount{times(*price, *multiple), QStringLiteral("=(") + price->toString() + QLatin1Char('*')
                                                    + multipleText(*multiple) + QLatin1Char(')')};
}

bool FineDesk::rows(const QString &sql, const QVariantList &values, int dateFrom, int moneyColumn,
                    QList<QStringList> *out)
{
    out->clear();
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    const int columns = q.record().count();
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << (c == moneyColumn ? Money::fromFenVariant(q.value(c)).value_or(Money()).toString()
                    : c >= dateFrom  ? day(q.value(c))
                                     : q.value(c).toString());
        out->append(row);
    }
    return true;
}

bool FineDesk::loans(const QString &readerCode, const QString &barcode, QList<QStringList> *out)
{
    QString sql = QStringLiteral("SELECT BarCode, BookName, orderdate, yhdate FROM JhskV WHERE ReaderCode = ?");
    QVariantList values{readerCode};
    if (!barcode.isEmpty()) {
        sql += QStringLiteral(" AND BarCode = ?");
        values << barcode;
    }
    return rows(sql + QStringLiteral(" ORDER BY jhskid"), values, 2, -1, out);
}

bool FineDesk::fines(const QString &readerCode, const QString &barcode, QList<QStringList> *out)
{
    QString sql = QStringLiteral("SELECT barcode, bookname, cause, %1, opratedate FROM fkk WHERE readercode = ?")
                      .arg(m_conn.dialect().fen(QStringLiteral("sfmoney")));
    QVariantList values{readerCode};
    if (!barcode.isEmpty()) {
        sql += QStringLiteral(" AND barcode = ?");
        values << barcode;
    }
    return rows(sql + QStringLiteral(" ORDER BY fkkid"), values, 4, 3, out);
}

std::optional<WaitingReservation> FineDesk::reservationToOffer(const FineEntry &entry)
{
    m_error.clear();
    if (entry.ticked[int(FineCause::Loss)])
        return std::nullopt;
    Circulation circ(m_conn);
    const std::optional<WaitingReservation> r = circ.reservationToOffer(entry.loan.barcode);
    m_error = circ.errorText();
    return r;
}

bool FineDesk::saveFine(const FineEntry &entry, const QDate &today, const QString &operatorName,
                        const std::optional<WaitingReservation> &hold, HoldOutcome *held)
{
    m_changed = false;
    const Dialect &d = m_conn.dialect();
    const QString &barcode = entry.loan.barcode;
    struct Row {
        FineCause cause;
        Money due;
        Money charged;
    };
    QList<Row> fineRows;
    for (int k = 0; k < 3; ++k) {
        if (!entry.ticked[k])
            continue;
        const std::optional<Money> due = Money::parse(entry.due[k]);
        const std::optional<Money> charged = Money::parse(entry.charged[k]);
        if (!due || !charged) {
            m_error = QStringLiteral("罚款金额无效：") + fineCauseText(FineCause(k));
            return false;
        }
        fineRows.append({FineCause(k), *due, *charged});
    }
    if (fineRows.isEmpty()) {
        m_error = QStringLiteral("没有罚款类别");
        return false;
    }
    const bool lost = entry.ticked[int(FineCause::Loss)];

    HoldOutcome holdOutcome = HoldOutcome::NotWaiting;
    // The fines and the hold go into the return's transaction, after the
    // loan row is locked.
    auto writeFines = [&](QString *why) {
        for (const Row &r : fineRows) {
            const int k = int(r.cause);
            if (!m_conn.exec(QStringLiteral("INSERT INTO fkk (readercode, name, barcode, bookname, yfmoney, sfmoney, "
                                            "cause, oprater, opratedate, memo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {entry.loan.readerCode, entry.loan.name, barcode, entry.loan.bookName, r.due.param(),
                              r.charged.param(), fineCauseText(r.cause), operatorName, d.dateParam(today),
                              entry.memo[k]}))
                return false;
            if (r.cause == FineCause::Loss
                && !m_conn.exec(QStringLiteral("INSERT INTO BookOut (bookname, author, barcode, price, cause, outdate, "
                                               "operater) SELECT z.bookname, z.author, s.barcode, s.price, ?, %1, ? "
                                               "FROM sck s LEFT JOIN zsk z ON z.zskid = s.zskid "
                                               "WHERE s.barcode = ? AND s.bookstatus NOT IN (?, ?)")
                                    .arg(selectedDate(d)),
                                {kLost, d.dateParam(today), operatorName, barcode, kLost, kWrittenOff}))
                return false;
        }
        if (!hold || lost)
            return true;
        Circulation circ(m_conn);
        holdOutcome = circ.placeHold(*hold, barcode, today, Circulation::HoldCopy::BeingReturned);
        if (holdOutcome == HoldOutcome::Failed)
            *why = circ.errorText();
        return holdOutcome != HoldOutcome::Failed;
    };
    Circulation circ(m_conn);
    if (!circ.returnLoan({entry.loan.loanId, entry.loan.readerCode, {}}, barcode, today, operatorName,
                         lost ? CopyAfterReturn::Lost : CopyAfterReturn::Shelf, writeFines)) {
        m_error = circ.errorText();
        m_changed = circ.changedMeanwhile();
        return false;
    }
    if (held && hold && !lost)
        *held = holdOutcome;
    return true;
}

} // namespace korvel::circulation
