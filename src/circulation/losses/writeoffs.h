#pragma once
#include "common/copystates.h"
#include "common/excel/excelexport.h"
#include "common/excel/sqlrowsource.h"
#include "common/money.h"
#include "common/querybuilder.h"
#include "common/report/report.h"
#include "common/report/reportdata.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

class Connection;
class Dialect;

namespace circulation {

// A date typed into a date box: year-month-day with a four-digit year
// ("2003-01-05", "2003-1-5"; "-", "/" or "." between) is a date; a day the
// calendar has, written with the year elsewhere or shortened ("1-1-2003",
// "03-1-5"), is a date without its full form; anything else is no date.
struct TypedDate {
    enum Kind { Valid, ShortYear, NotDate };
    Kind kind = NotDate;
    QDate date; // set when Valid
};
TypedDate readTypedDate(const QString &text);

// One write-off (a BookOut row) as the entry dialog shows and saves it.
struct WriteOff {
    qint64 id = 0;               // BookOutID; 0 for a new one
    QString bookname;
    QString author;
    QString barcode;
    std::optional<Money> price;  // nothing for a NULL price
    QString cause;
    QString memo;
    QString operatorName;        // operater
    QDate outdate;
};

// The causes the entry dialog offers (its box takes others too): the copy
// states lost and written off, and 下落不明. A new write-off starts lost.
QStringList writeOffCauses();

// The messages of the write-off register and its entry dialog.
namespace writeoffmsg {
inline QString prompt() { return QStringLiteral("操作提示"); }
inline QString writtenOff(const QString &barcode)
{
    return QStringLiteral("条形码") + barcode + QStringLiteral("对应的图书已经注销!");
}
inline QString onLoan(const QString &barcode)
{
    return QStringLiteral("条形码") + barcode + QStringLiteral("对应的图书已经借出，不能注销！");
}
inline QString badDate() { return QStringLiteral("请正确输入登记日期(例如:2003-01-01)"); }
inline QString shortYear() { return QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"); }
inline QString nothingToPrint() { return QStringLiteral("没有需要打印的信息！"); }
inline QString nothingToExport() { return QStringLiteral("没有需要输出的信息！"); }
inline QString gone() { return QStringLiteral("该注销记录已经不存在。"); }
} // namespace writeoffmsg

// The statements and rules of the write-off register (BookOut): the list,
// the find, the restore, the entry dialog's barcode check, load and save,
// the printed ledger and the export. Values are bound; amounts are whole
// fen. Each call runs on the open connection given.
class WriteOffs {
public:
    explicit WriteOffs(Connection &conn) : m_conn(conn) {}

    enum class Lookup { Found, NotFound, Failed };

    // The find of the register: the field choice ("书名", "作者", "条码号",
    // "注销原因", "注销日期") contains the text, letter case ignored, "%" and
    // "_" keeping their meaning; the date as yyyy-mm-dd text. Nothing for
    // any other choice.
    static std::optional<SqlWhere> findFilter(const Dialect &d, const QString &choice, const QString &text);
    // The order of a find.
    static QString findOrder() { return QStringLiteral("outdate,cause,barcode"); }

    // The register's rows: BookOutID, outdate (yyyy-mm-dd), bookname, author,
    // barcode, price ("0.00"), cause, operater, memo; NULLs as empty texts.
    bool list(const SqlWhere &where, const QString &orderby, QList<QStringList> *rows);

    // Puts the copy of a write-off back on the shelf (库本, lendable) and
    // deletes the write-off, in one transaction; false when the write-off
    // is gone or a statement fails.
    bool restore(qint64 id);

    // The entry dialog's barcode check: written off already (a BookOut row
    // of the barcode, or a copy 注销), on loan, or free.
    enum class BarcodeState { Free, WrittenOff, OnLoan, Failed };
    BarcodeState barcodeState(const QString &barcode);
    // Title, author and price of a copy from BookV (the first row).
    Lookup copyInfo(const QString &barcode, WriteOff *into);
    // One write-off by its number.
    Lookup load(qint64 id, WriteOff *into);

    // A new write-off: the BookOut row and the copy (the rows of the
    // barcode not yet 注销) set to 注销 and not lendable, in one
    // transaction that checks the barcode again under the copy's lock.
    // An edit writes title, author, barcode, price, cause and memo of the
    // row and nothing else.
    enum class Saved { Done, WrittenOff, OnLoan, Gone, Failed };
    Saved add(const WriteOff &w);
    Saved update(const WriteOff &w);

    // The printed ledger "藏书注销帐" (PrintBookOut) with its title, and its
    // rows: bookname, author, barcode, price (Money), cause, outdate of the
    // filter, in the database's order.
    static Report ledgerReport(const QString &title);
    bool ledgerRows(const SqlWhere &where, ReportData *data);

    // The export "藏书注销帐": its layout and its statement (bookname,
    // author, barcode, price in fen, cause, outdate).
    static ExcelExport exportLayout();
    static QString exportSql(const Dialect &d, const SqlWhere &where);

    QString errorText() const { return m_error; }

private:
    BarcodeState stateIn(const QString &barcode);
    Saved failed(const QString &why = QString());

    Connection &m_conn;
    QString m_error;
};

// The export's rows: the price (whole fen) becomes its "0.00" text.
class WriteOffExportRows : public SqlRowSource {
public:
    using SqlRowSource::SqlRowSource;
    bool next(QVariantList *row) override;
};

} // namespace circulation
} // namespace korvel
