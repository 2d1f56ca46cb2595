#pragma once
// What every timed case reports, as user counters the scale run
// (scripts/bench-scale.sh) reads: median_ms and p95_ms of the timed calls,
// slowest_ms, bare_ms (the median of the same work's statements run
// directly through QSqlQuery in the same process), target_ms or
// target_p95_ms where the case has a target (of the median or of the 95th
// percentile), target_ratio (the median's limit in times bare_ms) or
// target_slowest_ratio (the slowest call's: "any list"), and anon_mb, the
// peak of the process's own (anonymous) memory.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>
#include <thread>
#include <vector>

namespace korvel::bench {

// One statement a call sent, with its bound values.
struct Statement {
    QString sql;
    QVariantList values;
};

using Op = std::function<bool(QString *error)>;

// The statements one run of op sends (every exec, transaction command and
// liveness check of a Connection); *ok tells whether op succeeded.
QList<Statement> recordStatements(const Op &op, bool *ok, QString *error);

// Runs recorded statements directly on db; every row is fetched and every
// column read. With rollback a COMMIT is rolled back instead, so a save
// leaves nothing behind. *nanoseconds, when given, gets each statement's time.
bool replayStatements(QSqlDatabase db, const QList<Statement> &log, bool rollback, QString *error,
                      QList<qint64> *nanoseconds = nullptr);

class Laps;

// Reads the rows of sql with values whole on db, runs times, every row
// fetched and its first column read; each run's time into *laps.
bool readWhole(QSqlDatabase db, const QString &sql, const QVariantList &values, int runs, Laps *laps, QString *error);

// Per-call times in milliseconds.
class Laps {
public:
    void add(double ms) { m_ms.push_back(ms); }
    void addNs(qint64 ns) { m_ms.push_back(double(ns) / 1e6); }
    bool empty() const { return m_ms.empty(); }
    size_t count() const { return m_ms.size(); }
    double median() const { return quantile(0.5); }
    double p95() const { return quantile(0.95); }
    double slowest() const { return quantile(1.0); }
    double quantile(double q) const;
    // median_ms, p95_ms and slowest_ms.
    void report(benchmark::State &state) const;

private:
    std::vector<double> m_ms;
};

// The measure a target names: the median of the calls, or their 95th
// percentile.
enum class Measure { Median, P95 };

// The case's target, shown with its verdict by the scale run: target_ms for
// the median, target_p95_ms for the 95th percentile.
void setTarget(benchmark::State &state, double ms, Measure measure = Measure::Median);

// The peak of the process's anonymous resident memory (resident pages that
// no file backs: the program's own, not the database file it maps) while
// it lives, sampled every two milliseconds; what the allocator kept of the
// memory freed before is given back first.
class AnonPeak {
public:
    AnonPeak();
    ~AnonPeak();
    AnonPeak(const AnonPeak &) = delete;
    AnonPeak &operator=(const AnonPeak &) = delete;
    double megabytes() const;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peakPages{0};
    std::thread m_thread;
};

// The anonymous resident memory now, in megabytes.
double anonMegabytes();

} // namespace korvel::bench
