#pragma once
// Two desks at once, each on a connection of its own: drawing ids together,
// and another desk acting between one desk's checks and its write.
#include "common/connectionstring.h"
#include "common/database.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace korvel::test {

// Runs draw n times on each of two connections to setting at once and
// returns the distinct ids drawn (0 counts as an id, so a failed draw
// shows) and, in *total, how many were drawn.
inline QSet<qint64> drawOnTwoDesks(const QString &setting, int n, const std::function<qint64(Connection &, int)> &draw,
                                   int *total)
{
    QList<qint64> drawn[2];
    std::vector<std::thread> desks;
    for (int d = 0; d < 2; ++d)
        desks.emplace_back([&, d] {
            Connection c;
            if (!c.open(setting))
                return;
            for (int i = 0; i < n; ++i)
                drawn[d] << draw(c, d);
        });
    for (std::thread &t : desks)
        t.join();
    QSet<qint64> ids;
    for (const auto &list : drawn)
        for (qint64 id : list)
            ids.insert(id);
    *total = int(drawn[0].size() + drawn[1].size());
    return ids;
}

// True in the other desk's own thread (OtherDeskAt together, OtherDeskInStep).
inline bool &inOtherDesk()
{
    static thread_local bool other = false;
    return other;
}

// Runs act on a connection of its own to setting, as the other desk.
inline void actOnOwnConnection(const QString &setting, const std::function<void(Connection &)> &act)
{
    Connection c;
    EXPECT_TRUE(c.open(setting)) << c.errorText().toStdString();
    act(c);
}

// Another desk that acts while this desk is between its checks and its
// write: the first time this thread sends a statement that begins with
// `at` (the statement observer sees it before the database does), or at
// actNow(), `act` runs on a connection of its own to `setting`.
//
// Apart (the default): the other desk's action runs to its end first, as
// when it commits between this desk's checks and its write.
// Together: the other desk runs in a thread of its own and keeps its
// transaction open at its COMMIT until this desk's statements wait for its
// locks (PostgreSQL; on SQLite, where this desk then waits for the write
// lock, a moment), then commits: both transactions at once.
class OtherDeskAt {
public:
    enum class Timing { Apart, Together };

    OtherDeskAt(QString setting, QString at, std::function<void(Connection &)> act, Timing timing = Timing::Apart)
        : m_setting(std::move(setting)), m_at(std::move(at)), m_act(std::move(act)), m_timing(timing),
          m_desk(std::this_thread::get_id())
    {
        active() = this;
        setStatementObserver(&OtherDeskAt::observed);
    }
    ~OtherDeskAt()
    {
        if (m_other.joinable())
            m_other.join();
        setStatementObserver(nullptr);
        active() = nullptr;
    }
    OtherDeskAt(const OtherDeskAt &) = delete;
    OtherDeskAt &operator=(const OtherDeskAt &) = delete;

    // True once the other desk acted; with Together, whether this desk was
    // seen waiting for it before it committed.
    bool ran() const { return m_ran; }
    bool waitedFor() const { return m_waited; }

    // The other desk acts now, once (with an empty `at`, from what this desk
    // does between its statements: a message box it shows, whileShown).
    void actNow()
    {
        if (std::this_thread::get_id() != m_desk || m_ran || m_inOther)
            return;
        m_ran = true;
        m_inOther = true;
        if (m_timing == Timing::Apart) {
            actOnOwnConnection(m_setting, m_act);
        } else {
            m_other = std::thread([this] {
                inOtherDesk() = true;
                actOnOwnConnection(m_setting, m_act);
                signalAtCommit(); // no transaction of its own: nothing to hold
            });
            std::unique_lock<std::mutex> lock(m_lock);
            m_signal.wait_for(lock, std::chrono::seconds(10), [this] { return m_atCommit; });
        }
        m_inOther = false;
    }

private:
    static OtherDeskAt *&active()
    {
        static OtherDeskAt *desk = nullptr;
        return desk;
    }

    static void observed(const QString &sql, const QVariantList &)
    {
        OtherDeskAt *d = active();
        if (!d)
            return;
        if (inOtherDesk()) {
            if (sql == QLatin1String("COMMIT"))
                d->holdCommit();
            return;
        }
        if (d->m_at.isEmpty() || !sql.startsWith(d->m_at, Qt::CaseInsensitive))
            return;
        d->actNow();
    }

    void signalAtCommit()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_atCommit = true;
        m_signal.notify_all();
    }

    // In the other desk's thread, at its COMMIT: lets this desk go on, then
    // waits until this desk waits for a lock the other desk holds.
    void holdCommit()
    {
        if (m_atCommit)
            return;
        signalAtCommit();
        const bool postgres = ConnectionSpec::parse(m_setting).driver != kDriverSQLite;
        QElapsedTimer t;
        t.start();
        Connection watch;
        while (t.elapsed() < (postgres ? 5000 : 300)) {
            QThread::msleep(20);
            if (postgres && !watch.isOpen() && !watch.open(m_setting))
                break;
            if (postgres) {
                const QVariant waiting = watch.scalar(QStringLiteral(
                    "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                    "AND wait_event_type = 'Lock'"));
                if (waiting.toInt() > 0) {
                    m_waited = true;
                    break;
                }
            }
        }
    }

    QString m_setting;
    QString m_at;
    std::function<void(Connection &)> m_act;
    Timing m_timing;
    std::thread::id m_desk;
    std::thread m_other;
    std::mutex m_lock;
    std::condition_variable m_signal;
    bool m_atCommit = false;
    bool m_ran = false;
    bool m_inOther = false;
    bool m_waited = false;
};

// Another desk that works at the same moment as this desk, statement by
// statement: `act` runs on a connection of its own in a thread of its own
// from construction on. From each desk's first BEGIN, each statement a desk
// sends waits until the other desk has sent as many (a moment at most, while
// the other waits for a lock), so that the two transactions interleave: both
// desks' first writes go out before either's second. A desk that takes rows
// in the opposite order of the other's then meets it in the middle.
class OtherDeskInStep {
public:
    OtherDeskInStep(QString setting, std::function<void(Connection &)> act)
        : m_setting(std::move(setting)), m_act(std::move(act)), m_desk(std::this_thread::get_id())
    {
        active() = this;
        setStatementObserver(&OtherDeskInStep::observed);
        m_other = std::thread([this] {
            inOtherDesk() = true;
            actOnOwnConnection(m_setting, m_act);
            finished(1);
        });
    }
    // Waits for the other desk to end.
    ~OtherDeskInStep()
    {
        finished(0);
        if (m_other.joinable())
            m_other.join();
        setStatementObserver(nullptr);
        active() = nullptr;
    }
    OtherDeskInStep(const OtherDeskInStep &) = delete;
    OtherDeskInStep &operator=(const OtherDeskInStep &) = delete;

private:
    static OtherDeskInStep *&active()
    {
        static OtherDeskInStep *desk = nullptr;
        return desk;
    }

    static void observed(const QString &sql, const QVariantList &)
    {
        OtherDeskInStep *d = active();
        if (!d)
            return;
        const int desk = inOtherDesk() ? 1 : 0;
        if (desk == 0 && std::this_thread::get_id() != d->m_desk)
            return;
        d->step(desk, sql);
    }

    void step(int desk, const QString &sql)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_sent[desk] == 0 && !sql.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive))
            return;
        const int mine = ++m_sent[desk];
        m_signal.notify_all();
        // The first BEGIN waits long for the other desk to come; then a moment.
        const auto wait = mine == 1 ? std::chrono::seconds(10) : std::chrono::milliseconds(400);
        m_signal.wait_for(lock, wait, [&] { return m_done[1 - desk] || m_sent[1 - desk] >= mine; });
    }

    void finished(int desk)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_done[desk] = true;
        m_signal.notify_all();
    }

    QString m_setting;
    std::function<void(Connection &)> m_act;
    std::thread::id m_desk;
    std::thread m_other;
    std::mutex m_lock;
    std::condition_variable m_signal;
    int m_sent[2] = {0, 0};
    bool m_done[2] = {false, false};
};

// One race of a table: the other desk's timing and the statement of this
// desk at which it acts.
struct RaceAt {
    OtherDeskAt::Timing timing;
    QString at;
};

// The races a backend runs: apart (at `apartAt`) on both, and together (at
// `togetherAt`) on PostgreSQL; an SQLite transaction holds the write lock, so
// there no other desk writes while one is open.
inline std::vector<RaceAt> racesOn(Backend backend, const QString &apartAt, const QString &togetherAt)
{
    std::vector<RaceAt> races{{OtherDeskAt::Timing::Apart, apartAt}};
    if (backend == Backend::PostgreSQL)
        races.push_back({OtherDeskAt::Timing::Together, togetherAt});
    return races;
}

} // namespace korvel::test
