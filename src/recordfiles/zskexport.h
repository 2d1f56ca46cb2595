#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::recordfiles {

// One catalogue title as the export reads it from zsk. A text column that
// is Null or empty is absent; pages is absent only when Null.
struct ZskTitle {
    qint64 zskid = 0;
    QString isbn, bookname, author, classcode, publisher, edition, pubplace, pubdate, appendix, books, booksauthor,
        measure, ztc, lagclass;
    std::optional<qint64> pages;
};

// The four- and five-digit forms of the record directory: n with "0" in
// front up to 4 (Geshi1) or 5 (Geshi2) digits; a longer text stays whole.
QString Geshi1(qint64 n);
QString Geshi2(qint64 n);

// The CNMARC record of the catalogue export: 001 "vorek" + the id in at
// least five digits, then 010, 101, 200, 210, 215, 225, 606 and 690 from
// the title's columns, each only when its source is present. The record is
// GBK when GBK carries every letter of it; a title with one GBK lacks ("ß",
// "ſ", the Kelvin sign) is written whole in UTF-8 with a 100 declaring it
// (100 $a positions 26-29 "50  ", marc::prepareToWrite), never with "?".
// Every length and start counts the bytes written. Without line end; empty, with *error set, when the title cannot make a record (a
// value holding an ISO 2709 separator, a field or record too long).
QByteArray buildZskRecord(const ZskTitle &title, QString *error = nullptr);

// Reads titles by id on one connection for a whole export.
class ZskTitleReader {
public:
    explicit ZskTitleReader(Connection &conn) : m_conn(conn) {}

    // The title of zskid into *title. False when it is gone (*error empty)
    // or cannot be read (*error says why).
    bool read(qint64 zskid, ZskTitle *title, QString *error);

private:
    Connection &m_conn;
};

// The export's run over a list of title ids, one record a call, written to
// a file that it creates; plain so that the window only drives it.
class ZskExportRun {
public:
    // Creates path for writing: false, with errorString(), when it cannot.
    // An existing file is never replaced (the caller has asked before; one
    // made meanwhile is refused too).
    bool create(const QString &path);
    // Reads the title of zskid and writes its record followed by CR LF. A
    // title that cannot be read or built is skipped and kept in skipped().
    // False only when the file cannot be written (errorString()).
    bool exportTitle(ZskTitleReader &reader, qint64 zskid);
    // Flushes and closes the file; false when the last bytes were not written.
    bool close();

    qint64 written() const { return m_written; }
    // One line per skipped title: its id and why.
    const QStringList &skipped() const { return m_skipped; }
    QString errorString() const { return m_error; }

private:
    QFile m_file;
    qint64 m_written = 0;
    QStringList m_skipped;
    QString m_error;
};

} // namespace korvel::recordfiles
