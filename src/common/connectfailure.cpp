#include "common/connectfailure.h"
#include "common/libpq.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QRegularExpression>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <vector>

namespace korvel {

ConnectFailure failureForSqlState(const QString &sqlState)
{
    if (sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000"))
        return ConnectFailure::LoginFailed;
    if (sqlState == QLatin1String("3D000"))
        return ConnectFailure::NoDatabase;
    if (sqlState == QLatin1String("57014"))
        return ConnectFailure::Timeout;
    // The server is shutting down or starting up: it takes no sessions,
    // as one that is not running.
    if (sqlState == QLatin1String("57P03"))
        return ConnectFailure::Unreachable;
    // A restore closes the library to new sessions for its swap
    // (datallowconn false); a swap cut off leaves it so.
    if (sqlState == QLatin1String("55000"))
        return ConnectFailure::RestorePending;
    if (sqlState == QLatin1String("53100"))
        return ConnectFailure::DiskFull;
    if (sqlState == QLatin1String("42501"))
        return ConnectFailure::NoPrivilege;
    // Internal errors, corrupted data or index: the server's own trouble.
    if (sqlState.startsWith(QLatin1String("XX")))
        return ConnectFailure::ServerFault;
    return ConnectFailure::Other;
}

QString sqlStateInVerboseMessage(const QString &message)
{
    static const QRegularExpression field(QStringLiteral(":  ([0-9A-Z]{5}): "));
    const QRegularExpressionMatch m = field.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

ConnectFailure probePostgresFailure(const PostgresParams &params)
{
    std::vector<QByteArray> keys, values;
    auto add = [&](const char *key, const QString &value) {
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.push_back(value.toUtf8());
        }
    };
    add("host", params.host);
    add("port", params.port > 0 ? QString::number(params.port) : QString());
    add("user", params.user);
    add("password", params.password);
    add("dbname", params.database);
    add("service", params.service);
    add("connect_timeout", QString::number(params.connectTimeoutSeconds));
    std::vector<const char *> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);

    const LibPq *pq = libPq();
    if (!pq)
        return ConnectFailure::Other;
    QElapsedTimer timer;
    timer.start();
    PGconn *conn = pq->PQconnectStartParams(k.data(), v.data(), 0);
    if (!conn)
        return ConnectFailure::Other;
    // Verbose fields put the SQLSTATE into the error text.
    pq->PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    PostgresPollingStatusType state = pq->PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED
                                                                           : PGRES_POLLING_WRITING;
    const qint64 limit = qint64(params.connectTimeoutSeconds + 1) * 1000;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        pollfd p{pq->PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 left = limit - timer.elapsed();
        if (left <= 0)
            break;
        if (p.fd >= 0)
            ::poll(&p, 1, int(left));
        state = pq->PQconnectPoll(conn);
    }
    ConnectFailure result;
    if (state == PGRES_POLLING_OK) {
        result = ConnectFailure::None;
    } else {
        const QString sqlState = sqlStateInVerboseMessage(QString::fromUtf8(pq->PQerrorMessage(conn)));
        if (!sqlState.isEmpty())
            result = failureForSqlState(sqlState);
        else if (pq->PQconnectionNeedsPassword(conn))
            result = ConnectFailure::LoginFailed;
        else if (state != PGRES_POLLING_FAILED
                 || timer.elapsed() >= qint64(params.connectTimeoutSeconds) * 1000 - 250)
            result = ConnectFailure::Timeout;
        else
            result = ConnectFailure::Unreachable;
    }
    pq->PQfinish(conn);
    return result;
}

namespace {
// The last reasons noted, newest last; a handful is enough for the one
// action that shows them.
QMutex g_failuresLock;
QStringList g_failures;
constexpr int kFailuresKept = 16;
} // namespace

void noteConnectionFailure(const QString &reason)
{
    if (reason.isEmpty())
        return;
    const QMutexLocker lock(&g_failuresLock);
    g_failures.removeAll(reason);
    g_failures.append(reason);
    while (g_failures.size() > kFailuresKept)
        g_failures.removeFirst();
}

bool isConnectionFailure(const QString &text)
{
    const QMutexLocker lock(&g_failuresLock);
    return !text.isEmpty() && g_failures.contains(text);
}

QString connectFailureLead(ConnectFailure failure)
{
    switch (failure) {
    case ConnectFailure::LoginFailed: return QStringLiteral("用户名或密码不正确。");
    case ConnectFailure::NoDatabase: return QStringLiteral("指定的数据库不存在。");
    case ConnectFailure::Timeout: return QStringLiteral("连接数据库服务器超时。");
    case ConnectFailure::Unreachable:
        return QStringLiteral("无法连接到数据库服务器：服务器没有运行、地址或端口不对，或者网络不通。");
    case ConnectFailure::RestorePending:
        return QStringLiteral("数据库暂时不接受连接：恢复数据库的操作正在替换这个数据库，或者在替换时中断了。"
                              "中断的恢复由 DbKeeper 完成：请系统管理员启动 DbKeeper（自动备份运行时也会完成它），"
                              "然后重新操作。");
    case ConnectFailure::DiskFull: return diskFullLead({});
    case ConnectFailure::NoPrivilege: return noPrivilegeLead({}, {});
    case ConnectFailure::ServerFault:
        return QStringLiteral("数据库服务器出现内部错误，没有接受这次连接。请服务器的管理员查看服务器的日志，"
                              "并检查服务器存放数据的磁盘是否还有空间（磁盘已满时，服务器可能不能开始新的连接）。");
    case ConnectFailure::None:
    case ConnectFailure::Other: break;
    }
    return QString();
}

QString rightsAdvice()
{
    return QStringLiteral("请让数据库管理员给本用户授权（用DbKeeper恢复数据库时，可以在“工作站登录角色”中填写本用户），"
                          "或者改用有权限的用户登录。");
}

QString noPrivilegeLead(const QString &login, const QString &object)
{
    const QString who = login.isEmpty() ? QStringLiteral("本登录用户") : QStringLiteral("本登录用户【%1】").arg(login);
    const QString what = object.isEmpty() ? QStringLiteral("这次操作用到的数据库对象") : object;
    return QStringLiteral("权限不足：%1对%2没有所需的权限，这次操作没有完成。").arg(who, what) + rightsAdvice();
}

ConnectFailure failureForSqliteCode(int code, const QStringList &folders)
{
    if ((code & 0xff) == 13 /* SQLITE_FULL */)
        return ConnectFailure::DiskFull;
    if ((code & 0xff) == 10 /* SQLITE_IOERR */)
        for (const QString &folder : folders)
            if (diskIsFull(folder))
                return ConnectFailure::DiskFull;
    return ConnectFailure::Other;
}

bool diskIsFull(const QString &folder)
{
    struct statvfs fs {};
    if (folder.isEmpty() || ::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    return quint64(fs.f_bavail) * fs.f_frsize < (quint64(1) << 20);
}

QStringList fullFolders(const QStringList &candidates)
{
    QStringList full;
    QList<dev_t> disks;
    for (const QString &folder : candidates) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || disks.contains(st.st_dev))
            continue;
        disks << st.st_dev;
        if (diskIsFull(folder))
            full << folder;
    }
    if (full.isEmpty() && !candidates.isEmpty())
        full << candidates.first();
    return full;
}

QString diskFullLead(const QStringList &folders)
{
    QStringList named;
    for (const QString &f : folders)
        named << QStringLiteral("【%1】").arg(QDir::toNativeSeparators(f));
    const QString where = named.isEmpty() ? QStringLiteral("磁盘")
                                          : QStringLiteral("文件夹%1所在的磁盘").arg(named.join(QStringLiteral("、")));
    return QStringLiteral("磁盘空间已满：%1没有剩余空间，这次操作没有完成，原有的数据没有丢失。请腾出磁盘空间后重试。")
        .arg(where);
}

QString serverDiskFullLead(const QString &dataFolder)
{
    const QString folder = dataFolder.isEmpty() ? QString() : QStringLiteral("【%1】").arg(dataFolder);
    return QStringLiteral("磁盘空间已满：数据库服务器存放数据的磁盘（服务器的数据文件夹%1）没有剩余空间，"
                          "这次操作没有完成，原有的数据没有丢失。请服务器的管理员%2腾出磁盘空间后重试。")
        .arg(folder, dataFolder.isEmpty() ? QStringLiteral("查看并") : QString());
}

} // namespace korvel
