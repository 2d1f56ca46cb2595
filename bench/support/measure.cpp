#include "support/measure.h"

#include "common/database.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <cstdio>
#include <unistd.h>

namespace korvel::bench {

namespace {

QList<Statement> *g_log = nullptr;

void record(const QString &sql, const QVariantList &values)
{
    if (g_log)
        g_log->append({sql, values});
}

// Resident pages that no file backs: resident minus shared in /proc/self/statm.
long anonPages()
{
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long size = 0, resident = 0, shared = 0;
    const int n = std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared);
    std::fclose(f);
    return n == 3 ? resident - shared : 0;
}

double pagesToMb(long pages) { return double(pages) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0); }

} // namespace

QList<Statement> recordStatements(const Op &op, bool *ok, QString *error)
{
    QList<Statement> log;
    g_log = &log;
    setStatementObserver(&record);
    *ok = op(error);
    setStatementObserver(nullptr);
    g_log = nullptr;
    return log;
}

bool replayStatements(QSqlDatabase db, const QList<Statement> &log, bool rollback, QString *error,
                      QList<qint64> *nanoseconds)
{
    for (const Statement &st : log) {
        QElapsedTimer t;
        t.start();
        struct Lap {
            QElapsedTimer &t;
            QList<qint64> *ns;
            ~Lap() { if (ns) ns->append(t.nsecsElapsed()); }
        } lap{t, nanoseconds};
        if (st.sql == QLatin1String("BEGIN")) {
            db.transaction();
            continue;
        }
        if (st.sql == QLatin1String("COMMIT") || st.sql == QLatin1String("ROLLBACK")) {
            if (rollback || st.sql == QLatin1String("ROLLBACK"))
                db.rollback();
            else
                db.commit();
            continue;
        }
        QSqlQuery q(db);
        bool ok;
        if (st.values.isEmpty()) {
            ok = q.exec(st.sql);
        } else {
            ok = q.prepare(st.sql);
            for (int i = 0; ok && i < st.values.size(); ++i)
                q.bindValue(i, st.values[i]);
            ok = ok && q.exec();
        }
        if (!ok) {
            *error = q.lastError().text() + QStringLiteral(" in ") + st.sql;
            db.rollback();
            return false;
        }
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(q.value(i));
    }
    return true;
}

bool readWhole(QSqlDatabase db, const QString &sql, const QVariantList &values, int runs, Laps *laps, QString *error)
{
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
        laps->addNs(t.nsecsElapsed());
    }
    return true;
}

double Laps::quantile(double q) const
{
    if (m_ms.empty())
        return 0;
    std::vector<double> sorted = m_ms;
    std::sort(sorted.begin(), sorted.end());
    const size_t at = std::min(sorted.size() - 1, size_t(q * double(sorted.size())));
    return sorted[at];
}

void Laps::report(benchmark::State &state) const
{
    if (m_ms.empty())
        return;
    state.counters["median_ms"] = median();
    state.counters["p95_ms"] = p95();
    state.counters["slowest_ms"] = slowest();
}

void setTarget(benchmark::State &state, double ms, Measure measure)
{
    state.counters[measure == Measure::P95 ? "target_p95_ms" : "target_ms"] = ms;
}

AnonPeak::AnonPeak()
{
    // What the cases before freed but the allocator kept is given back
    // first: the peak is of the memory this case holds, as a program that
    // only runs this case would hold it.
    malloc_trim(0);
    m_peakPages = anonPages();
    m_thread = std::thread([this] {
        while (!m_stop) {
            const long now = anonPages();
            long seen = m_peakPages.load();
            while (now > seen && !m_peakPages.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

AnonPeak::~AnonPeak()
{
    m_stop = true;
    m_thread.join();
}

double AnonPeak::megabytes() const { return pagesToMb(m_peakPages.load()); }

double anonMegabytes() { return pagesToMb(anonPages()); }

} // namespace korvel::bench
