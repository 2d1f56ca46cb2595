#include "support/zservers.h"
#include "support/testfiles.h"
#include "common/marc/iso2709.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel::test {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    return a;
}

// A port free at this moment (the server binds it right after).
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

bool accepting(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    const bool ok = s >= 0 && ::connect(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    if (s >= 0)
        ::close(s);
    return ok;
}

} // namespace

QString TestZServer::fixturePath(const QString &name)
{
    return testSourceFile(QStringLiteral("data/zoom/") + name);
}

namespace {

const QString kZebraSample = QStringLiteral("/usr/share/doc/idzebra-2.0/examples/marc21/sample-marc.gz");

// Runs a program to its end; false (with a test failure) unless it exits 0.
bool runs(const QString &program, const QStringList &args, const QString &folder, QByteArray *out = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << "program missing: " << program.toStdString();
        return false;
    }
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(path, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// A Zebra register in dir holding the examples' MARC 21 records; the
// configuration file's path, or "" (with a test failure).
QString zebraRegister(const QTemporaryDir &dir)
{
    const QByteArray records = TestZServer::zebraSampleRecords();
    if (records.isEmpty())
        return QString();
    QFile data(dir.filePath(QStringLiteral("sample.mrc")));
    QFile config(dir.filePath(QStringLiteral("zebra.cfg")));
    if (!data.open(QIODevice::WriteOnly) || data.write(records) != records.size() || !config.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write Zebra's files in " << dir.path().toStdString();
        return QString();
    }
    data.close();
    for (const char *folder : {"reg", "lock", "tmp"})
        QDir(dir.path()).mkdir(QLatin1String(folder));
    config.write("profilePath: /usr/share/idzebra-2.0/tab\n"
                 "attset: bib1.att\n"
                 "recordType: grs.marcxml.marc21\n"
                 "register: " + dir.filePath(QStringLiteral("reg")).toUtf8() + ":20M\n"
                 "lockDir: " + dir.filePath(QStringLiteral("lock")).toUtf8() + "\n"
                 "keyTmpDir: " + dir.filePath(QStringLiteral("tmp")).toUtf8() + "\n"
                 "setTmpDir: " + dir.filePath(QStringLiteral("tmp")).toUtf8() + "\n");
    config.close();
    const QString cfg = config.fileName();
    if (!runs(QStringLiteral("zebraidx"), {QStringLiteral("-c"), cfg, QStringLiteral("init")}, dir.path())
        || !runs(QStringLiteral("zebraidx"), {QStringLiteral("-c"), cfg, QStringLiteral("update"), data.fileName()},
                 dir.path()))
        return QString();
    return cfg;
}

} // namespace

QByteArray TestZServer::zebraSampleRecords()
{
    if (!QFileInfo::exists(kZebraSample)) {
        ADD_FAILURE() << "no Zebra example records (package idzebra-2.0-examples): " << kZebraSample.toStdString();
        return QByteArray();
    }
    QByteArray records;
    runs(QStringLiteral("gzip"), {QStringLiteral("-dc"), kZebraSample}, QDir::tempPath(), &records);
    return records;
}

std::unique_ptr<TestZServer> TestZServer::start(Kind kind, const QString &recordFile, int dropAfter)
{
    QString program;
    QStringList args;
    std::unique_ptr<QTemporaryDir> dir;
    if (kind == Kind::YazZtest) {
        program = QStandardPaths::findExecutable(QStringLiteral("yaz-ztest"));
    } else if (kind == Kind::Zebra) {
        program = QStandardPaths::findExecutable(QStringLiteral("zebrasrv"));
        dir = std::make_unique<QTemporaryDir>();
        const QString cfg = program.isEmpty() ? QString() : zebraRegister(*dir);
        if (cfg.isEmpty()) {
            ADD_FAILURE() << "Zebra (package idzebra-2.0) cannot serve its examples";
            return nullptr;
        }
        args << QStringLiteral("-c") << cfg;
    } else {
        program = QStringLiteral(KORVEL_ZFIXTURESERVER);
        args << (recordFile.isEmpty() ? fixturePath() : recordFile);
        if (dropAfter >= 0)
            args << QStringLiteral("-drop") << QString::number(dropAfter);
    }
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        ADD_FAILURE() << "no Z39.50 test server program: " << program.toStdString();
        return nullptr;
    }
    args << QStringLiteral("-T"); // threads: one process to stop
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::unique_ptr<TestZServer> z(new TestZServer);
        z->m_port = freeLoopbackPort();
        if (dir)
            z->m_process.setWorkingDirectory(dir->path());
        z->m_process.setStandardOutputFile(QProcess::nullDevice());
        z->m_process.setStandardErrorFile(QProcess::nullDevice());
        z->m_process.start(program, args + QStringList{QStringLiteral("tcp:127.0.0.1:%1").arg(z->m_port)});
        if (!z->m_process.waitForStarted(5000))
            continue;
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && z->m_process.state() == QProcess::Running) {
            // Another test's server may have taken the port first: ours then
            // ends at once, so it must still run a moment later.
            if (accepting(z->m_port) && !z->m_process.waitForFinished(150)) {
                z->m_dir = std::move(dir);
                return z;
            }
            QThread::msleep(20);
        }
    }
    ADD_FAILURE() << "the Z39.50 test server did not start: " << program.toStdString();
    return nullptr;
}

TestZServer::~TestZServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QByteArray recordOfSize(marc::Record record, qsizetype size)
{
    constexpr qsizetype kFill = 9000; // below the 9999 bytes of one field
    for (;;) {
        const QByteArray bytes = marc::writeRecord(record);
        if (bytes.isEmpty() || bytes.size() >= size)
            return bytes.size() == size ? bytes : QByteArray();
        const qsizetype missing = size - bytes.size();
        marc::Field *last = record.fields.isEmpty() ? nullptr : &record.fields.last();
        if (last && last->tag == "330" && last->subfields.value(0).value.size() < kFill)
            last->subfields[0].value += QByteArray(qMin(missing, kFill - last->subfields[0].value.size()), 'x');
        else if (missing >= 17) // entry 12, indicators 2, "$a" 2, terminator 1
            record.addField("330", {{'a', QByteArray()}});
        else
            return QByteArray();
    }
}

SilentPeer::SilentPeer()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::listen(m_socket, 8) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ADD_FAILURE() << "cannot open a listening socket";
        return;
    }
    m_port = ntohs(a.sin_port);
}

SilentPeer::~SilentPeer()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

int closedLoopbackPort()
{
    return freeLoopbackPort();
}

} // namespace korvel::test
