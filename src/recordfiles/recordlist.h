#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace korvel {
class Connection;
}

namespace korvel::recordfiles {

// One row of the import form's record list: the record's number in the file
// (as text), its title (recordTitle) and its bytes up to and including
// 0x1D. Empty rows have all three empty. A record longer than ISO 2709
// allows keeps its number and is marked tooLong, with a title that says so
// and no bytes: it cannot be imported.
struct RecordRow {
    QString number;
    QString title;
    QByteArray record;
    bool tooLong = false;
};

// The import form's record list: at least 20 rows after a reset; record i
// (from 1) is row i - 1.
class RecordList {
public:
    static constexpr int kMinimumRows = 20;

    RecordList() { reset(); }
    void reset();
    int rowCount() const { return int(m_rows.size()); }
    const RecordRow &row(int r) const { return m_rows.at(r); }
    RecordRow &row(int r) { return m_rows[r]; }
    // Grows the list to at least n rows.
    void ensureRows(int n);

private:
    QList<RecordRow> m_rows;
};

// The title the record list shows of a record: the first 200 $a of a
// CNMARC record, the first 245 $a of a MARC 21 one (marc::recordFormat),
// read in the set the record declares. *badDirectory (when given) tells a
// directory that is not a whole number of entries.
QString recordTitle(QByteArrayView record, bool *badDirectory = nullptr);

// The result of one reading of a record file.
struct ReadOutcome {
    bool opened = false;
    int lastListed = 0;   // the number of the last record listed (0: none)
    int counted = 0;      // records met, the one past the limit included
    bool wholeFile = false; // no record follows the last one met (line ends at most)
};

// Reads path's records into list: passes over the first skip records, then
// lists each record (number, title, bytes) until limit records are met
// (limit 0: no limit); a record too long for ISO 2709 is listed under its
// number as tooLong. listed(i, badDirectory) runs after record i was
// listed; keepGoing() runs after each record met and stops the reading
// when it gives false.
ReadOutcome readRecordFile(const QString &path, RecordList &list, int skip, int limit,
                           const std::function<void(int, bool)> &listed,
                           const std::function<bool()> &keepGoing);

// The number of text lines of a file; -1 when it cannot be opened.
qint64 CountFileLines(const QString &path);

// A run over the first n rows of a record list, storing each non-empty
// record in taoluTable through one connection (a tooLong row is a failure). Records are committed in
// batches of kBatch; a failed insert rolls its batch back and stores the
// batch's earlier records again one by one, so a failure or a stop (finish)
// keeps every earlier record stored.
class ImportRun {
public:
    struct Failure {
        QString number;
        QString title;
        QString reason;
    };

    static constexpr int kBatch = 100;

    ImportRun(const RecordList &list, int n, Connection &conn) : m_list(list), m_n(n), m_conn(conn) {}
    ~ImportRun() { finish(); }

    int total() const { return m_n; }
    int done() const { return m_done; }
    int stored() const { return m_stored; }
    bool finished() const { return m_done >= m_n; }
    // Stores the next row; false when its record had a damaged directory.
    bool step();
    // Commits what is stored so far; run by the last step, after a stop
    // and by the destructor.
    void finish();
    // "#0.00%" of the rows done.
    QString percent() const;
    const QList<Failure> &failures() const { return m_failures; }
    // The report of the failed records, one line each, CR LF after each.
    QString failureReport() const;

private:
    const RecordList &m_list;
    int m_n;
    Connection &m_conn;
    int m_done = 0;
    int m_stored = 0;
    QList<Failure> m_failures;
    QList<int> m_batch; // rows stored in the open transaction
};

} // namespace korvel::recordfiles
