#pragma once
#include "common/marc/record.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace korvel::test {

// Z39.50 servers for tests, each a child process on a free loopback port,
// stopped when the object goes:
//   auto z = TestZServer::start(TestZServer::Kind::YazZtest);
//   ZoomFactory().CreateZoomConnection(z->host(), z->port());
// - YazZtest: YAZ's own test server (package yaz). "Default" with
//   "@attr 1=4 computer" finds records, which come as USmarc (as XML or
//   OPAC when asked for "XML" or "OPAC"); "nosuchdb"
//   answers diagnostic 109. (Its scan needs a word file: scan ours.)
// - Fixtures: our server that hands out the records of an ISO 2709 file
//   unchanged (Unimarc, or USmarc when asked for it, from database
//   fixtureDatabase(); asked for XML, as UTF-8 MARCXML with "&" left
//   unescaped; asked for OPAC, as the bibliographic record of an OPAC
//   record with one holding, location "总书库" in GBK); by default the
//   GBK CNMARC fixtures of tests/data/zoom (cnmarc.iso, made by
//   make-fixtures.sh from cnmarc.xml). It searches title (use 4, 200$a)
//   and ISBN (use 7, 010$a) by the term's bytes, scans the titles in byte
//   order; other databases answer diagnostic 109. Given dropAfter, it hands
//   out that many records and then ends while the next one is asked for,
//   dropping every connection in mid-present.
// - Zebra: Debian's Zebra (package idzebra-2.0) indexing the MARC 21
//   records of its examples (idzebra-2.0-examples, zebraSampleRecords()) in
//   database "Default": "@attr 1=4 computer" finds 9 of the 24; asked for
//   Unimarc it answers each record with diagnostic 238 ("Record not
//   available in requested syntax"), asked for USmarc it sends the records.
class TestZServer {
public:
    enum class Kind { YazZtest, Fixtures, Zebra };

    // Starts a server and waits until it accepts connections; nullptr (with
    // a test failure added) when it cannot be started.
    static std::unique_ptr<TestZServer> start(Kind kind, const QString &recordFile = QString(),
                                              int dropAfter = -1);
    ~TestZServer();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }

    static QString fixtureDatabase() { return QStringLiteral("cnmarc"); }
    // The fixture file of tests/data/zoom with this name.
    static QString fixturePath(const QString &name = QStringLiteral("cnmarc.iso"));

    // The MARC 21 records Zebra serves, as the examples' file holds them
    // (fails the test and answers empty when the package is missing).
    static QByteArray zebraSampleRecords();

private:
    TestZServer() = default;
    QProcess m_process;
    int m_port = 0;
    std::unique_ptr<QTemporaryDir> m_dir; // Zebra's configuration and index
};

// The record written with 330 fields of "x" added behind its own until it
// is exactly `size` bytes long (the size a leader line starts with decides
// what its first three characters read); empty when that cannot be met.
QByteArray recordOfSize(marc::Record record, qsizetype size);

// A loopback port that accepts connections (the kernel completes them) and
// never answers: a Z39.50 peer that hangs.
class SilentPeer {
public:
    SilentPeer();
    ~SilentPeer();
    SilentPeer(const SilentPeer &) = delete;
    SilentPeer &operator=(const SilentPeer &) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A loopback port that nothing listens on: connections are refused.
int closedLoopbackPort();

} // namespace korvel::test
