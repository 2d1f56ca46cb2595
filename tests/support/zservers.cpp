#include "support/zservers.h"
#include "support/testfiles.h"
#include "common/marc/iso2709.h"

#include <QDeadlineTimer>
#include <QDir>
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

std::unique_ptr<TestZServer> TestZServer::start(Kind kind, const QString &recordFile, int dropAfter)
{
    QString program;
    QStringList args;
    if (kind == Kind::YazZtest) {
        program = QStandardPaths::findExecutable(QStringLiteral("yaz-ztest"));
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
        z->m_process.setStandardOutputFile(QProcess::nullDevice());
        z->m_process.setStandardErrorFile(QProcess::nullDevice());
        z->m_process.start(program, args + QStringList{QStringLiteral("tcp:127.0.0.1:%1").arg(z->m_port)});
        if (!z->m_process.waitForStarted(5000))
            continue;
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && z->m_process.state() == QProcess::Running) {
            // Another test's server may have taken the port first: ours then
            // ends at once, so it must still run a moment later.
            if (accepting(z->m_port) && !z->m_process.waitForFinished(150))
                return z;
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
