// Each program's start to its first window (see README: Benchmarks): the
// executables of the build's bin folder are started one after another on
// Qt's offscreen platform with KORVEL_EXIT_AT_FIRST_WINDOW set, so each
// ends as soon as its first window (the login, or the main window of the
// programs without one) has been painted. A throw-away home holds the
// connection setting of a small embedded database, made by
// "Korvel --setup-embedded" as scripts/start.sh does.
//
//   bench_programstart [google-benchmark flags]
//
// Counters (support/measure.h): median_ms and p95_ms from the start of the
// process to its end at the first window, target_ms; cpu_median_ms and
// cpu_p95_ms the processor time of a start (user and system, all threads),
// which depends less on the machine's load than the time to the window;
// peak_mb the largest peak resident memory of a start (the kernel's
// ru_maxrss of the ended process), target_mb.
#include "support/benchmain.h"
#include "support/measure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace korvel::bench;

namespace {

QString g_bin;

struct Started {
    bool ok = false;
    double ms = 0;
    double cpuMs = 0;
    double peakMb = 0;
    QString error;
};

// Starts the program and waits (at most 30 s) for it to end.
Started startOnce(const QString &program, const QStringList &args = {})
{
    Started r;
    const QByteArray path = QDir(g_bin).filePath(program).toLocal8Bit();
    std::vector<QByteArray> argBytes{path};
    for (const QString &a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ) != 0) {
        r.error = QStringLiteral("cannot start %1").arg(QString::fromLocal8Bit(path));
        return r;
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            r.error = QStringLiteral("lost %1").arg(program);
            return r;
        }
        if (t.elapsed() > 30000) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            r.error = QStringLiteral("%1 showed no window within 30 s").arg(program);
            return r;
        }
        usleep(200);
    }
    r.ms = t.nsecsElapsed() / 1e6;
    r.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    r.peakMb = usage.ru_maxrss / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!r.ok)
        r.error = QStringLiteral("%1 ended with status %2").arg(program).arg(status);
    return r;
}

void programStart(benchmark::State &state, const QString &program)
{
    Laps laps;
    Laps cpu;
    double peak = 0;
    for (auto _ : state) {
        const Started s = startOnce(program);
        if (!s.ok) {
            state.SkipWithError(qPrintable(s.error));
            return;
        }
        laps.add(s.ms);
        cpu.add(s.cpuMs);
        peak = qMax(peak, s.peakMb);
    }
    laps.report(state);
    setTarget(state, 150);
    state.counters["cpu_median_ms"] = cpu.median();
    state.counters["cpu_p95_ms"] = cpu.p95();
    state.counters["peak_mb"] = peak;
    state.counters["target_mb"] = 50;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_bin = qEnvironmentVariable("KORVEL_BIN_DIR",
                                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin")));
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The embedded database of the throw-away home, before the probe is set.
    const Started setup =
        startOnce(QStringLiteral("Korvel"), {QStringLiteral("--setup-embedded"), runtime.filePath(QStringLiteral("start.db"))});
    if (!setup.ok) {
        std::fprintf(stderr, "bench_programstart: %s\n", qPrintable(setup.error));
        return 1;
    }
    qputenv("KORVEL_EXIT_AT_FIRST_WINDOW", "1");
    const char *programs[] = {"Korvel", "CatDesk", "CircDesk", "SearchDesk", "BuyDesk", "SerialDesk", "RecDesk",
                              "AdminDesk", "DbKeeper", "RemoteDesk", "WebDbConf", "setup"};
    for (const char *p : programs) {
        const QString name = QString::fromLatin1(p);
        if (!QFileInfo::exists(QDir(g_bin).filePath(name)))
            continue;
        static std::vector<std::string> names; // the library keeps the pointer
        names.reserve(std::size(programs));
        names.push_back((QStringLiteral("start_") + name).toStdString());
        benchmark::RegisterBenchmark(names.back().c_str(),
                                     [name](benchmark::State &s) { programStart(s, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(15);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
