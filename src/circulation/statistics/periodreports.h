#pragma once
#include "common/money.h"
#include "common/sessionsettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QSqlQuery;

namespace korvel {

class Connection;

namespace circulation {

// The period of a monthly or annual circulation report.
struct ReportPeriod {
    int year = 0;
    int month = 0;  // 0 for a whole year

    bool isYear() const { return month == 0; }
    QDate first() const { return QDate(year, isYear() ? 1 : month, 1); }
    // The day after the period: ranges are first <= day < end.
    QDate end() const { return isYear() ? first().addYears(1) : first().addMonths(1); }
    int monthDays() const { return isYear() ? 0 : first().daysInMonth(); }
    // "2004" or "2004-2" (the month without a leading zero).
    QString key() const;
};

// A year as typed into a report window: a number whose nearest whole
// number lies in 1901 … 2048 ("2003.4" is 2003); anything else, an empty
// box or a number too large included, gives nothing.
std::optional<ReportPeriod> parseReportYear(const QString &text);
// A month as the "9999-99" box holds it ("2004-02"): a year of 1901 …
// 2048 and a month of 1 … 12; an empty mask or "2003-13" give nothing.
std::optional<ReportPeriod> parseReportMonth(const QString &text);

// The 22 basic classes of the class columns, in their order.
QStringList basicClasses();

// The figures of the monthly and annual reports, computed on a
// connection; each routine returns false with errorText() on failure.
// Loans are the rows of JHK (current and returned loans) by lending day.
class PeriodReports {
public:
    explicit PeriodReports(Connection &conn) : m_conn(conn) {}

    // Loans by basic class: one row per month ("1月" … "12月") or day
    // ("1" … monthDays), zeros included, then "合计": label, the 22 class
    // counts, 小计. A loan's class is the first letter of its title's
    // class number (through the copy's barcode); 小计 counts every loan
    // of the row, of a listed class or not.
    bool loansByClass(const ReportPeriod &period, QList<QVariantList> *rows);

    // The counts behind the workload figures.
    struct Counts {
        qint64 R = 0;  // readers served
        qint64 A = 0;  // borrowing readers
        qint64 B = 0;  // returning readers
        qint64 L = 0;  // volumes lent (the totals row)
        qint64 T = 0;  // volumes returned (the totals row)
        qint64 H = 0;  // holdings: copies neither lost nor written off
        qint64 V = 0;  // valid readers
    };

    // The workload by month or day, then "合计": label, 借出册数,
    // 还回册数 (returns by return day), 过期册数 (returns after their due
    // day), 罚款金额 (fines paid by day, Money), 读者人次 (distinct readers
    // with a loan or a return that day; a month sums its days), 注销册数
    // (write-offs by day).
    // With counts, also the counts behind the figures (as workloadCounts()
    // gives them from these rows), from the same reading.
    bool workload(const ReportPeriod &period, QList<QVariantList> *rows, Counts *counts = nullptr);

    // R, A, B, H and V of the period; L and T from the rows' "合计" line
    // (0 when it has none).
    bool workloadCounts(const ReportPeriod &period, const QList<QVariantList> &rows, Counts *counts);

    // Loans of a month by reader type: one row per type of dzlx or of the
    // month's borrowers, by type; 读者类型, t (the month), t1 … t31 (0 past
    // the month's end).
    bool loansByReaderType(const ReportPeriod &month, QList<QVariantList> *rows);

    // Loans of a year per reader of a unit and a type ("全部" for all):
    // one row per reader with a loan in the year, by unit then card (code
    // point order), counted by the database;
    // 读者单位, 读者姓名, 借书证号, 读者类型, 小计, 一月 … 十二月.
    bool loansPerReader(const ReportPeriod &year, const QString &unit, const QString &type,
                        QList<QVariantList> *rows);

    // The statement of loansPerReader with its values, for a list that
    // reads its rows as they are shown; loansPerReaderRow makes a row of
    // its current row.
    struct Statement {
        QString sql;
        QVariantList values;
        // The session settings to read it under (PostgreSQL's planner).
        SessionSettings::List settings;
    };
    Statement loansPerReaderStatement(const ReportPeriod &year, const QString &unit, const QString &type) const;
    static QVariantList loansPerReaderRow(const QSqlQuery &q);
    // A page of those rows, for a list that reads only where it is shown:
    // up to n rows after the reader whose unit and card are `from` (empty:
    // from the first reader) in the list's order, or with backwards those
    // before it (empty: from the last) in the reverse order; skip rows are
    // passed over first. The readers are walked in the order's index from
    // `from` on, so a page near a known reader costs the same wherever it
    // lies.
    // Appended to *rows, each as loansPerReaderRow makes it.
    bool loansPerReaderPage(const ReportPeriod &year, const QString &unit, const QString &type,
                            const QStringList &from, bool backwards, qint64 skip, int n,
                            std::vector<QVariantList> *rows);
    // The number of rows of loansPerReader.
    bool countLoansPerReader(const ReportPeriod &year, const QString &unit, const QString &type, qint64 *rows);

    QString errorText() const { return m_error; }

private:
    // The loans lent and the readers served by month or day ([0] unused),
    // and the readers of the period: R, A and B.
    struct ReaderDays {
        std::vector<qint64> lent, visits;
        qint64 R = 0, A = 0, B = 0;
    };
    bool readerDays(const ReportPeriod &period, ReaderDays *out);
    bool holdingsAndReaders(Counts *counts);
    bool loansByClassRead(const ReportPeriod &period, const std::function<void(int, int, qint64)> &add);
    // The per-reader statement; firstRowsFirst for a list that shows its
    // first rows before the last are read (the same rows either way).
    struct PerReaderPage {
        QStringList from;  // unit and card of the reader it starts after (before)
        bool backwards = false;
        qint64 skip = 0;
        int limit = -1;  // all
    };
    Statement perReaderStatement(const ReportPeriod &year, const QString &unit, const QString &type,
                                 bool firstRowsFirst, const PerReaderPage &page) const;
    bool fail();
    Connection &m_conn;
    QString m_error;
};

// The six figure texts of a workload window.
struct WorkloadFigures {
    QString readers;       // R in plain digits
    QString loansPerReader;    // L ÷ A × 100 + "%" ("0.00%" when a count is below 1)
    QString returnsPerReader;  // T ÷ B × 100 + "%"
    QString useRate;       // L × 12 ÷ H × 100 + "%", in the annual report too
    QString attendance;    // R × 12 ÷ V × 100 + "%", in the annual report too
    QString readingRate;   // A ÷ V × 100 + "%"
};
WorkloadFigures workloadFigures(const PeriodReports::Counts &c);

// "#,###,##0.00" with thousands separators.
QString groupedTwoDecimals(double value);

} // namespace circulation
} // namespace korvel
