#include "cataloguing/workstation/titlesave.h"

#include "cataloguing/workstation/booknumbers.h"
#include "cataloguing/workstation/copystate.h"
#include "cataloguing/workstation/titlelimits.h"
#include "common/copystates.h"
#include "common/database.h"

#include <QSet>

namespace korvel {

using namespace copystate;

namespace {

using Outcome = TitleSave::Result::Outcome;
using Icon = EntryProblem::Icon;

const QString kCopyColumns =
    QStringLiteral("zskid, barcode, rollcode, price, bookplace, borrowstatus, bookstatus, operator");
const QString kFailed = QStringLiteral("数据添加出错，取消该操作。");

// The generic refusal, with the database's reason when there is one.
QString failedText(const QString &reason)
{
    return reason.isEmpty() ? kFailed : kFailed + QStringLiteral("详细信息如下：\r\n") + reason;
}

// The refusal of the edit save's book-number step, with the database's reason.
QString reasonText(const QString &reason)
{
    return QStringLiteral("数据添加出错，取消该操作。错误原因如下：\r\n") + reason;
}

void refuse(TitleSave::Result *r, const QString &message, Icon icon = Icon::Warning)
{
    r->outcome = Outcome::Refused;
    r->message = message;
    r->icon = icon;
}

// The typed book number as a whole number; nothing (and *r refused with the
// focus on the field) for any other text.
std::optional<int> typedBookNumber(const TitleEntry &entry, TitleSave::Result *r)
{
    const std::optional<int> number = numbertext::wholeNumber(entry.field(TitleEntry::BookNumber));
    if (!number) {
        refuse(r, QStringLiteral("无效种次号，取消该操作。"));
        r->field = TitleEntry::BookNumber;
    }
    return number;
}

} // namespace

TitleSave::TitleSave(QString connectionString, QString operatorName)
    : m_setting(std::move(connectionString)), m_operator(std::move(operatorName))
{
}

bool TitleSave::hasSave(const QString &mode)
{
    return drawsBookNumber(mode) || mode == QLatin1String("W");
}

bool TitleSave::drawsBookNumber(const QString &mode)
{
    static const QStringList numbered{QStringLiteral("N"), QStringLiteral("GN"), QStringLiteral("C"),
                                      QStringLiteral("GC"), QStringLiteral("E")};
    return numbered.contains(mode);
}

TitleSave::Result TitleSave::save(const TitleEntry &entry, const Ask &ask)
{
    // Values the program put into the form are checked here, before anything is written.
    if (const auto problem = storedTextProblem(entry)) {
        Result r;
        refuse(&r, problem->message);
        r.field = problem->field;
        r.row = problem->row;
        r.column = problem->column;
        return r;
    }
    const QString mode = entry.mode.toUpper();
    if (mode == QLatin1String("N") || mode == QLatin1String("GN"))
        return saveNewTitle(entry);
    if (mode == QLatin1String("C") || mode == QLatin1String("GC"))
        return saveCopies(entry);
    if (mode == QLatin1String("E"))
        return saveEditedTitle(entry, ask);
    if (mode == QLatin1String("W"))
        return saveVolume(entry);
    Result r;
    refuse(&r, QString());
    return r;
}

bool TitleSave::open(Connection &conn, Result *r)
{
    if (!conn.open(m_setting) || !conn.begin()) {
        refuse(r, failedText(conn.errorText()));
        return false;
    }
    return true;
}

bool TitleSave::commit(Connection &conn, Result *r)
{
    if (conn.commit())
        return true;
    refuse(r, failedText(conn.errorText()));
    return false;
}

bool TitleSave::insertNewTitle(Connection &conn, const TitleEntry &entry, int *id, Result *r)
{
    QString error;
    *id = TitleStatements::nextTitleId(conn, &error);
    if (*id == 0) {
        refuse(r, QStringLiteral("图书添加出现未知错误，取消该操作。\r\n") + error);
        return false;
    }
    for (int i = 0; i < entry.copies.size(); ++i)
        if (!insertCopy(conn, *id, entry.copies.at(i), i, r))
            return false;
    return runOneRow(conn, TitleStatements::insertTitle(entry, *id, conn.dialect()), r);
}

QVariantList TitleSave::copyValues(const CopyRow &row) const
{
    const double price = numbertext::money(row.price).value_or(0);
    return {row.barcode.trimmed(), row.volume, QString::number(price, 'f', 2), row.location,
            CopyState::borrowStatus(row.lendable), row.status, m_operator};
}

bool TitleSave::insertCopy(Connection &conn, int titleId, const CopyRow &row, int index, Result *r)
{
    QSqlQuery q;
    if (conn.exec(QStringLiteral("INSERT INTO sck (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(kCopyColumns),
                  QVariantList{titleId} + copyValues(row), &q))
        return true;
    if (isUniqueViolation(q.lastError())) {
        r->outcome = Outcome::DuplicateBarcode;
        r->message = QStringLiteral("条形码'%1'重复，取消该操作。").arg(row.barcode);
        r->icon = Icon::Warning;
        r->row = index;
        r->column = 1;
        return false;
    }
    refuse(r, failedText(conn.errorText()));
    r->row = index;
    r->column = 1;
    return false;
}

bool TitleSave::updateCopy(Connection &conn, const TitleEntry &entry, const CopyRow &row, int index, Result *r)
{
    const QString copyId = row.copyId.trimmed();
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT borrowstatus, bookstatus FROM sck WHERE sckid = ? AND zskid = ?")
                       + conn.dialect().rowLock(),
                   {copyId.toInt(), entry.titleId}, &q)) {
        refuse(r, failedText(conn.errorText()));
        return false;
    }
    if (!q.next()) {
        refuse(r, failedText(QStringLiteral("条形码为%1的书册已不在书册库中。").arg(row.barcode)));
        r->row = index;
        r->column = 1;
        return false;
    }
    const QString storedLendable = CopyState::lendableText(q.value(0));
    const QString storedStatus = q.value(1).toString();
    const CopyRow loaded = entry.loadedCopies.value(copyId, row);
    // The loan desk's state wins: a copy lent, returned, lost or written off
    // since the form loaded it keeps that state, and cataloguing never moves
    // a copy to or from "借出".
    const bool deskChanged = storedStatus != loaded.status || storedLendable != loaded.lendable;
    const bool writeState = !deskChanged && storedStatus != kLent && row.status != kLent;
    const double price = numbertext::money(row.price).value_or(0);
    QString sql = QStringLiteral("UPDATE sck SET barcode = ?, rollcode = ?, price = ?, bookplace = ?");
    QVariantList values{row.barcode.trimmed(), row.volume, QString::number(price, 'f', 2), row.location};
    if (writeState) {
        sql += QStringLiteral(", borrowstatus = ?, bookstatus = ?");
        values << CopyState::borrowStatus(row.lendable) << row.status;
    }
    sql += QStringLiteral(", operator = ? WHERE sckid = ?");
    values << m_operator << copyId.toInt();
    if (conn.exec(sql, values, &q))
        return true;
    if (isUniqueViolation(q.lastError())) {
        r->outcome = Outcome::DuplicateBarcode;
        r->message = QStringLiteral("条形码'%1'重复，取消该操作。").arg(row.barcode);
        r->icon = Icon::Warning;
    } else {
        refuse(r, failedText(conn.errorText()));
    }
    r->row = index;
    r->column = 1;
    return false;
}

bool TitleSave::markOrderCatalogued(Connection &conn, int orderId, Result *r)
{
    // Only an order still waiting: two desks never catalogue one order twice.
    return runOneRow(conn, {QStringLiteral("UPDATE cgk SET status = 2 WHERE cgkid = ? AND status = 1"), {orderId}}, r);
}

bool TitleSave::lockCounter(Connection &conn, const QString &classCode, bool create, bool *exists, int *counter,
                            Result *r)
{
    const QString select = QStringLiteral("SELECT maxzchao FROM zchaotable WHERE ZTFLhao = ?") + conn.dialect().rowLock();
    QSqlQuery q;
    if (!conn.exec(select, {classCode}, &q)) {
        refuse(r, failedText(conn.errorText()), Icon::Information);
        return false;
    }
    *exists = q.next();
    *counter = *exists ? q.value(0).toInt() : 0;
    if (*exists || !create)
        return true;
    // A class without a counter: create it (another saver may be creating
    // it at the same moment; then its row is taken).
    if (!conn.exec(QStringLiteral("INSERT INTO zchaotable (ZTFLhao, maxzchao) VALUES (?, 0)"
                                  " ON CONFLICT (ZTFLhao) DO NOTHING"),
                   {classCode}, &q)
        || !conn.exec(select, {classCode}, &q)) {
        refuse(r, failedText(conn.errorText()), Icon::Information);
        return false;
    }
    *counter = q.next() ? q.value(0).toInt() : 0;
    return true;
}

bool TitleSave::runOneRow(Connection &conn, const SqlStatement &st, Result *r)
{
    QSqlQuery q;
    if (!conn.exec(st.sql, st.values, &q)) {
        refuse(r, failedText(conn.errorText()));
        return false;
    }
    if (q.numRowsAffected() != 1) {
        refuse(r, kFailed);
        return false;
    }
    return true;
}

TitleSave::Result TitleSave::saveNewTitle(const TitleEntry &entry)
{
    Result r;
    const QString classCode = entry.field(TitleEntry::ClassCode).toUpper();
    const std::optional<int> typed = typedBookNumber(entry, &r);
    if (!typed)
        return r;
    Connection conn;
    if (!conn.open(m_setting)) {
        refuse(&r, failedText(conn.errorText()));
        return r;
    }
    if (conn.dialect().isPostgres() && saveNewTitleAtOnce(conn, entry, classCode, *typed, &r))
        return r;
    conn.rollback();
    r = Result();
    return saveNewTitleInSteps(conn, entry, classCode, *typed);
}

bool TitleSave::saveNewTitleAtOnce(Connection &conn, const TitleEntry &entry, const QString &classCode, int typed,
                                   Result *r)
{
    // PostgreSQL: the steps below in two statements, four round trips with
    // the transaction's own. The first takes the locks (the class counter,
    // made when missing, then the title-id counter); the second, which
    // therefore sees every title saved before the locks were granted, works
    // out the title id and the book number and writes everything. Whatever
    // it cannot settle (a missing id counter, a book number past the
    // highest the field takes, a refusal of the database) is rolled back
    // and saved in steps, which settles it or names the refusal.
    if (!conn.begin())
        return false;
    QSqlQuery q;
    if (!conn.exec(QStringLiteral(
                       "WITH c AS (INSERT INTO zchaotable (ZTFLhao, maxzchao) VALUES (?, 0) ON CONFLICT (ZTFLhao) "
                       "DO UPDATE SET maxzchao = zchaotable.maxzchao RETURNING maxzchao) "
                       "SELECT c.maxzchao, (SELECT MIN(g.code) FROM (SELECT code FROM global "
                       "WHERE type = 'zskid' AND c.maxzchao IS NOT NULL FOR UPDATE) g) FROM c"),
                   {classCode}, &q)
        || !q.next() || q.value(1).isNull())
        return false;
    const qint64 counter = q.value(0).toLongLong();
    const int firstId = TitleStatements::counterNumber(q.value(1).toString());

    TitleEntry stored = entry;
    stored.fields[TitleEntry::ClassCode] = classCode;
    const SqlStatement title =
        TitleStatements::insertTitle(stored, QStringLiteral("(SELECT v FROM id)"), QStringLiteral("(SELECT v FROM n)"),
                                     conn.dialect());
    // A number another title has gives way to the class's highest + 1; the
    // counter never goes down, and never past what the field takes.
    QString sql = QStringLiteral(
        "WITH id AS (SELECT GREATEST(CAST(? AS BIGINT), COALESCE((SELECT MAX(zskid) FROM zsk), 0) + 1, 1) AS v), "
        "g AS (UPDATE global SET code = CAST((SELECT v FROM id) + 1 AS VARCHAR(20)) WHERE type = 'zskid' RETURNING 1), "
        "b AS (SELECT (%1) AS h, (%2) AS used), "
        "n AS (SELECT CASE WHEN b.used = 0 THEN CAST(? AS BIGINT) WHEN b.h < %3 THEN GREATEST(b.h + 1, 1) END AS v, "
        "b.h FROM b), "
        "t AS (%4 RETURNING 1), "
        "k AS (UPDATE zchaotable SET maxzchao = LEAST(GREATEST(CAST(? AS BIGINT), COALESCE((SELECT h FROM n), 0), "
        "(SELECT v FROM n)), %3) WHERE ZTFLhao = ? RETURNING 1)")
                      .arg(BookNumbers::highestStatement(), BookNumbers::inUseStatement())
                      .arg(BookNumbers::kHighest)
                      .arg(title.sql);
    QVariantList values{firstId, classCode, classCode, typed, 0, typed};
    values += title.values;
    values << counter << classCode;
    if (!entry.copies.isEmpty()) {
        QStringList rows;
        for (const CopyRow &row : entry.copies) {
            rows << QStringLiteral("((SELECT v FROM id), ?, ?, ?, ?, ?, ?, ?)");
            values += copyValues(row);
        }
        sql += QStringLiteral(", s AS (INSERT INTO sck (%1) VALUES %2 RETURNING 1)")
                   .arg(kCopyColumns, rows.join(QStringLiteral(", ")));
    }
    const bool order = entry.mode.toUpper() == QLatin1String("GN");
    if (order) {
        sql += QStringLiteral(", o AS (UPDATE cgk SET status = 2 WHERE cgkid = ? AND status = 1 RETURNING 1)");
        values << entry.orderId;
    }
    sql += QStringLiteral(" SELECT (SELECT v FROM id), (SELECT v FROM n), (SELECT COUNT(*) FROM g), "
                          "(SELECT COUNT(*) FROM t), (SELECT COUNT(*) FROM k), %1, %2")
               .arg(entry.copies.isEmpty() ? QStringLiteral("0") : QStringLiteral("(SELECT COUNT(*) FROM s)"),
                    order ? QStringLiteral("(SELECT COUNT(*) FROM o)") : QStringLiteral("1"));
    if (!conn.exec(sql, values, &q) || !q.next() || q.value(1).isNull() || q.value(2).toLongLong() == 0
        || q.value(3).toLongLong() != 1 || q.value(4).toLongLong() != 1
        || q.value(5).toLongLong() != entry.copies.size() || q.value(6).toLongLong() != 1)
        return false;
    const int id = q.value(0).toInt();
    const int number = q.value(1).toInt();
    // The transaction's outcome is not known after a failed commit: it is
    // reported, not tried again in steps.
    if (!commit(conn, r))
        return true;
    r->outcome = Outcome::Saved;
    r->titleId = id;
    r->bookNumber = number;
    return true;
}

TitleSave::Result TitleSave::saveNewTitleInSteps(Connection &conn, const TitleEntry &entry, const QString &classCode,
                                                 int typedNumber)
{
    Result r;
    const std::optional<int> typed = typedNumber;
    if (!conn.begin()) {
        refuse(&r, failedText(conn.errorText()));
        return r;
    }
    // The class counter is locked before anything is written, so a second
    // saver in the same class waits here and then sees this title.
    bool hadCounter = false;
    int counter = 0;
    if (!lockCounter(conn, classCode, true, &hadCounter, &counter, &r))
        return r;
    TitleEntry stored = entry;
    stored.fields[TitleEntry::ClassCode] = classCode;
    stored.fields[TitleEntry::BookNumber] = QString::number(*typed);
    int id = 0;
    if (!insertNewTitle(conn, stored, &id, &r))
        return r;

    // Book-number bookkeeping: a number another title of the class has
    // gives way to the class's highest + 1; the counter never goes down.
    int number = *typed;
    QSqlQuery q;
    auto failed = [&] {
        refuse(&r, failedText(conn.errorText()), Icon::Information);
        return r;
    };
    if (!conn.exec(BookNumbers::inUseStatement(), {classCode, number, id}, &q))
        return failed();
    if (q.next() && q.value(0).toInt() > 0) {
        if (!conn.exec(BookNumbers::highestStatement(), {classCode}, &q))
            return failed();
        // Past the highest number the field takes, the lowest free one.
        BookNumbers numbers(conn);
        number = numbers.after(classCode, q.next() ? q.value(0).toLongLong() : 0);
        if (number == 0) {
            refuse(&r, failedText(numbers.errorText()), Icon::Information);
            return r;
        }
        if (!conn.exec(QStringLiteral("UPDATE zsk SET zch = ? WHERE zskid = ?"), {number, id}, &q))
            return failed();
    }
    if (!conn.exec(BookNumbers::highestStatement(), {classCode}, &q))
        return failed();
    const qint64 highest = q.next() ? q.value(0).toLongLong() : number;
    // The counter never goes down, and never past what the field takes.
    const qint64 top = qMax<qint64>(counter, qMax<qint64>(highest, number));
    if (!conn.exec(QStringLiteral("UPDATE zchaotable SET maxzchao = ? WHERE ZTFLhao = ?"),
                   {int(qMin<qint64>(top, BookNumbers::kHighest)), classCode}, &q))
        return failed();

    if (entry.mode.toUpper() == QLatin1String("GN") && !markOrderCatalogued(conn, entry.orderId, &r))
        return r;
    if (!commit(conn, &r))
        return r;
    r.outcome = Outcome::Saved;
    r.titleId = id;
    r.bookNumber = number;
    return r;
}

TitleSave::Result TitleSave::saveCopies(const TitleEntry &entry)
{
    Result r;
    // Copies are only ever added to a title that is stored: the form's id
    // is checked here rather than trusted.
    if (entry.titleId <= 0) {
        refuse(&r, failedText(QStringLiteral("没有选定要增加复本的书目。")));
        return r;
    }
    Connection conn;
    if (!open(conn, &r))
        return r;
    bool titleStored = false;
    QString error;
    if (!TitleStatements::lockTitle(conn, entry.titleId, &titleStored, &error)) {
        refuse(&r, failedText(error));
        return r;
    }
    if (!titleStored) {
        refuse(&r, failedText(QStringLiteral("控制号为%1的书目已不在总书库中。").arg(entry.titleId)));
        return r;
    }
    for (int i = 0; i < entry.copies.size(); ++i)
        if (!insertCopy(conn, entry.titleId, entry.copies.at(i), i, &r))
            return r;
    TitleEntry stored = entry;
    stored.mode = entry.mode.toUpper();
    if (!runOneRow(conn, TitleStatements::updateTitle(stored, entry.titleId, conn.dialect()), &r))
        return r;
    if (stored.mode == QLatin1String("GC") && !markOrderCatalogued(conn, entry.orderId, &r))
        return r;
    if (!commit(conn, &r))
        return r;
    r.outcome = Outcome::Saved;
    r.titleId = entry.titleId;
    // The save stands even when the copies cannot be read back.
    TitleCatalogue(conn).readCopies(entry.titleId, &r.copies);
    return r;
}

TitleSave::Result TitleSave::saveEditedTitle(const TitleEntry &entry, const Ask &ask)
{
    Result r;
    const QString classCode = entry.field(TitleEntry::ClassCode).toUpper();
    const std::optional<int> number = typedBookNumber(entry, &r);
    if (!number)
        return r;
    QSet<int> accepted;
    // A question answered outside the transaction is checked again inside
    // it; when the catalogue has changed meanwhile so that another question
    // applies, the transaction is given up and that question asked.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Connection conn;
        if (!conn.open(m_setting)) {
            refuse(&r, failedText(conn.errorText()));
            return r;
        }
        BookNumberCheck check;
        std::optional<BookNumberCheck::Question> question =
            check.evaluate(conn, classCode, *number, entry.titleId, 0);
        if (!question) {
            refuse(&r, reasonText(check.errorText()));
            return r;
        }
        if (*question != BookNumberCheck::Question::None && !accepted.contains(int(*question))) {
            if (!ask || !ask(BookNumberCheck::questionText(*question))) {
                r.outcome = Outcome::Cancelled;
                r.field = TitleEntry::BookNumber;
                return r;
            }
            accepted.insert(int(*question));
        }
        if (!conn.begin()) {
            refuse(&r, failedText(conn.errorText()));
            return r;
        }
        // The title row first, as the copy saves and the deletes take it:
        // no copy is added to a title that a delete is removing.
        bool titleStored = false;
        QString error;
        if (!TitleStatements::lockTitle(conn, entry.titleId, &titleStored, &error)) {
            refuse(&r, failedText(error));
            return r;
        }
        if (!titleStored) {
            refuse(&r, kFailed);
            return r;
        }
        bool hasCounter = false;
        int counter = 0;
        if (!lockCounter(conn, classCode, false, &hasCounter, &counter, &r))
            return r;
        question = check.evaluate(conn, classCode, *number, entry.titleId, 0);
        if (!question) {
            refuse(&r, reasonText(check.errorText()));
            return r;
        }
        if (*question != BookNumberCheck::Question::None && !accepted.contains(int(*question)))
            continue; // rolled back when conn goes; ask again
        QSqlQuery q;
        if (*question == BookNumberCheck::Question::AboveHighest && hasCounter && counter < *number
            && !conn.exec(QStringLiteral("UPDATE zchaotable SET maxzchao = ? WHERE ZTFLhao = ?"),
                          {*number, classCode}, &q)) {
            refuse(&r, reasonText(conn.errorText()));
            return r;
        }
        for (int i = 0; i < entry.copies.size(); ++i) {
            const CopyRow &row = entry.copies.at(i);
            const bool stored = !row.copyId.trimmed().isEmpty() && i < entry.oldRows;
            if (!(stored ? updateCopy(conn, entry, row, i, &r) : insertCopy(conn, entry.titleId, row, i, &r)))
                return r;
        }
        TitleEntry edited = entry;
        edited.mode = QStringLiteral("E");
        edited.fields[TitleEntry::ClassCode] = classCode;
        if (!runOneRow(conn, TitleStatements::updateTitle(edited, entry.titleId, conn.dialect()), &r)
            || !commit(conn, &r))
            return r;
        r.outcome = Outcome::Saved;
        r.titleId = entry.titleId;
        r.bookNumber = *number;
        return r;
    }
    refuse(&r, kFailed);
    return r;
}

TitleSave::Result TitleSave::saveVolume(const TitleEntry &entry)
{
    // A title of its own with the call number as shown; the title it was
    // taken from (not handed over: entry.titleId is 0) is not read.
    Result r;
    Connection conn;
    int id = 0;
    if (!open(conn, &r) || !insertNewTitle(conn, entry, &id, &r) || !commit(conn, &r))
        return r;
    r.outcome = Outcome::Saved;
    r.titleId = id;
    return r;
}

} // namespace korvel
