#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel::marcfiles {

// What a running split or merge tells its window. The job calls
// beforeRecord() before each record it copies (the window yields to its
// event loop there), fileStarted() when it starts the next output file
// (split) or source (merge), and written() after each record.
class MarcFileProgress {
public:
    virtual ~MarcFileProgress() = default;
    virtual void beforeRecord() {}
    virtual void fileStarted(const QString &name) { Q_UNUSED(name); }
    virtual void written(qint64 total) { Q_UNUSED(total); }
};

// The numbered output files of a split: folder (with its closing "/"),
// base name and extension of the target text; file n is
// folder + base + n + extension, numbers from 700 up.
struct SplitTarget {
    QString folder;
    QString base;
    QString extension;

    static constexpr int kFirstNumber = 700;

    QString nameOf(int number) const;
    // folder + base + "7??" + extension, as the overwrite question shows it.
    QString pattern() const;
    // The files present in the folder that a split could write: base, a
    // decimal number of 700 or more, extension (700 … 799, 800, 1000 …).
    QStringList existing() const;

    // The parts of a trimmed target text: nullopt when it holds no "/" or
    // its fourth character from the end is not ".".
    static std::optional<SplitTarget> of(const QString &target);
};

// The records-per-file text of the split: a number of at least 10, rounded
// to a whole number as the rest of the system rounds (half to even).
struct SplitLimit {
    enum class Check { Ok, NotANumber, TooSmall };
    Check check = Check::NotANumber;
    qint64 value = 0;

    static SplitLimit of(const QString &text);
};

// True when the two names reach the same file: compared by canonical path
// (links resolved), with letter case counting as it does on the file
// system. A name that does not exist yet is compared by its canonical
// folder and its file name.
bool sameFile(const QString &a, const QString &b);

// Cuts one record file into numbered files of at most `limit` records each.
// Records are read as MarcFileReader reads them and each is written
// followed by CR LF. File 700 is always created (it stays empty for a
// source without records); the next file is created only when a further
// record follows a full one.
class SplitJob {
public:
    SplitJob(const QString &source, const SplitTarget &target, qint64 limit);

    // Runs the whole job. False on an error (a file that cannot be opened,
    // created, read or written, or a source that is itself one of the
    // output names), with errorString() set; every file is closed then.
    bool run(MarcFileProgress *progress = nullptr);

    QString errorString() const { return m_error; }
    qint64 total() const { return m_total; }
    // One line a written file: "文件{name}保存了n条记录！" CR LF.
    QString fileLines() const { return m_lines; }
    // The whole report: the source's line, then the files' lines.
    QString report() const;

private:
    QString m_source;
    SplitTarget m_target;
    qint64 m_limit;
    qint64 m_total = 0;
    QString m_lines;
    QString m_error;
};

// Copies the records of each source, in list order (a source listed twice
// is copied twice), into one target file, each followed by CR LF. The
// target is created anew (an existing file is replaced).
class MergeJob {
public:
    MergeJob(const QStringList &sources, const QString &target);

    // True when a listed source is the target file (sameFile).
    bool targetIsSource() const;
    // Runs the whole job; false on an error with errorString() set, every
    // file closed. It refuses a target that is a source.
    bool run(MarcFileProgress *progress = nullptr);

    QString errorString() const { return m_error; }
    qint64 total() const { return m_total; }
    // One line a source: "文件{source}处理了n条记录！" CR LF.
    QString sourceLines() const { return m_lines; }
    QString report() const;

private:
    QStringList m_sources;
    QString m_target;
    qint64 m_total = 0;
    QString m_lines;
    QString m_error;
};

} // namespace korvel::marcfiles
