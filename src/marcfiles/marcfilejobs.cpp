#include "marcfiles/marcfilejobs.h"
#include "common/marc/marcfilereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace korvel::marcfiles {

namespace {

const QByteArray kRecordEnd = QByteArrayLiteral("\r\n");

QString canonicalOf(const QString &name)
{
    const QFileInfo info(name);
    const QString path = info.canonicalFilePath();
    if (!path.isEmpty())
        return path;
    // Not there yet: its folder's canonical path and its own name.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

QString sourceAmongOutputs(const QString &source)
{
    return QStringLiteral("源文件%1是拆分后的文件名之一，不能拆分到这个目标文件！").arg(source);
}

QString openError(const QFile &file, const QString &name)
{
    return QStringLiteral("%1: %2").arg(name, file.errorString());
}

// Writes bytes; false with *error set when the file takes less than all of them.
bool writeBytes(QFile &out, QByteArrayView bytes, QString *error)
{
    if (out.write(bytes.data(), bytes.size()) != bytes.size()) {
        *error = openError(out, out.fileName());
        return false;
    }
    return true;
}

// Closes out after flushing it; false with *error set when the last
// bytes could not be written.
bool closeOutput(QFile &out, QString *error)
{
    if (!out.flush()) {
        *error = openError(out, out.fileName());
        out.close();
        return false;
    }
    out.close();
    return true;
}

// Copies the records of one open source: for each, outputFor() gives the
// file to write it to (null after an error), then the record and its CR LF
// are written, counted in *total, and counted() runs. A record longer than
// ISO 2709 allows is copied whole all the same, piece by piece as it is
// read. False with *error set when reading or writing fails.
template <typename OutputFor, typename Counted>
bool copyRecords(QFile &in, MarcFileProgress *progress, qint64 *total, OutputFor outputFor, Counted counted,
                 QString *error)
{
    marc::MarcFileReader reader(&in);
    for (;;) {
        if (progress)
            progress->beforeRecord();
        QFile *out = nullptr;
        qint64 start = 0; // where a record written piece by piece begins
        bool failed = false;
        const auto toOutput = [&](QByteArrayView bytes) {
            if (failed)
                return;
            if (!out) {
                out = outputFor();
                if (!out) {
                    failed = true;
                    return;
                }
                start = out->pos();
            }
            failed = !writeBytes(*out, bytes, error);
        };
        QByteArrayView record;
        const auto cut = reader.next(&record, toOutput);
        if (cut == marc::MarcFileReader::Cut::Record)
            toOutput(record);
        if (failed)
            return false;
        if (cut == marc::MarcFileReader::Cut::End) {
            // The file ended inside a long record: what was written of it
            // goes, as an unfinished record does.
            if (out && !out->resize(start)) {
                *error = openError(*out, out->fileName());
                return false;
            }
            break;
        }
        if (!writeBytes(*out, kRecordEnd, error))
            return false;
        ++*total;
        counted();
        if (progress)
            progress->written(*total);
    }
    if (in.error() != QFileDevice::NoError) {
        *error = openError(in, in.fileName());
        return false;
    }
    return true;
}

} // namespace

QString SplitTarget::nameOf(int number) const
{
    return folder + base + QString::number(number) + extension;
}

QString SplitTarget::pattern() const
{
    return folder + base + QStringLiteral("7??") + extension;
}

QStringList SplitTarget::existing() const
{
    const QDir dir(folder);
    QStringList names;
    const QRegularExpression numbered(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(base) + QStringLiteral("([0-9]+)") + QRegularExpression::escape(extension)));
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QRegularExpressionMatch m = numbered.match(name);
        if (!m.hasMatch())
            continue;
        const QString digits = m.captured(1);
        // A leading zero never comes out of QString::number.
        if (digits.startsWith(u'0'))
            continue;
        if (digits.size() > 3 || digits.toInt() >= kFirstNumber)
            names << folder + name;
    }
    return names;
}

std::optional<SplitTarget> SplitTarget::of(const QString &target)
{
    const QString t = target.trimmed();
    const qsizetype slash = t.lastIndexOf(u'/');
    if (t.size() < 4 || t.at(t.size() - 4) != u'.' || slash < 0)
        return std::nullopt;
    SplitTarget s;
    s.folder = t.left(slash + 1);
    const QString rest = t.mid(slash + 1);
    if (rest.size() < 4)
        return std::nullopt; // the "." would stand in the folder
    s.base = rest.left(rest.size() - 4);
    s.extension = rest.right(4);
    return s;
}

SplitLimit SplitLimit::of(const QString &text)
{
    SplitLimit limit;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return limit;
    limit.value = static_cast<qint64>(std::nearbyint(v));
    limit.check = v < 10 ? Check::TooSmall : Check::Ok;
    return limit;
}

bool sameFile(const QString &a, const QString &b)
{
    return canonicalOf(a) == canonicalOf(b);
}

SplitJob::SplitJob(const QString &source, const SplitTarget &target, qint64 limit)
    : m_source(source), m_target(target), m_limit(qMax<qint64>(1, limit))
{
}

QString SplitJob::report() const
{
    return QStringLiteral("【源文件】\r\n文件{%1处理了%2条记录！\r\n【目标文件】\r\n").arg(m_source).arg(m_total)
           + m_lines;
}

bool SplitJob::run(MarcFileProgress *progress)
{
    m_total = 0;
    m_lines.clear();
    m_error.clear();
    const QStringList outputs = m_target.existing() << m_target.nameOf(SplitTarget::kFirstNumber);
    for (const QString &name : outputs) {
        if (sameFile(name, m_source)) {
            m_error = sourceAmongOutputs(m_source);
            return false;
        }
    }
    QFile in(m_source);
    if (!in.open(QIODevice::ReadOnly)) {
        m_error = openError(in, m_source);
        return false;
    }
    int number = SplitTarget::kFirstNumber;
    qint64 inFile = 0;
    QFile out;
    auto startFile = [&]() {
        const QString name = m_target.nameOf(number);
        // A later number can still name the source (an earlier split into
        // this folder and base left it there).
        if (sameFile(name, m_source)) {
            m_error = sourceAmongOutputs(m_source);
            return false;
        }
        out.setFileName(name);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_error = openError(out, name);
            return false;
        }
        if (progress)
            progress->fileStarted(name);
        return true;
    };
    auto fileLine = [&]() {
        m_lines += QStringLiteral("文件{%1}保存了%2条记录！\r\n").arg(out.fileName()).arg(inFile);
    };
    if (!startFile())
        return false;
    bool full = false;
    const bool ok = copyRecords(
        in, progress, &m_total,
        [&]() -> QFile * {
            if (full) {
                if (!closeOutput(out, &m_error))
                    return nullptr;
                ++number;
                inFile = 0;
                full = false;
                if (!startFile())
                    return nullptr;
            }
            return &out;
        },
        [&] {
            if (++inFile >= m_limit) {
                fileLine();
                full = true;
            }
        },
        &m_error);
    if (!ok)
        return false;
    if (inFile > 0 && !full)
        fileLine();
    if (!closeOutput(out, &m_error))
        return false;
    // A file begun for a long record that the source ended inside holds
    // nothing: it goes.
    if (inFile == 0 && number > SplitTarget::kFirstNumber && !out.remove()) {
        m_error = openError(out, out.fileName());
        return false;
    }
    return true;
}

MergeJob::MergeJob(const QStringList &sources, const QString &target) : m_sources(sources), m_target(target) {}

bool MergeJob::targetIsSource() const
{
    for (const QString &s : m_sources)
        if (sameFile(s, m_target))
            return true;
    return false;
}

QString MergeJob::report() const
{
    return QStringLiteral("【源文件】\r\n") + m_lines
           + QStringLiteral("\r\n【目标文件】\r\n文件{%1}保存了%2条记录！").arg(m_target).arg(m_total);
}

bool MergeJob::run(MarcFileProgress *progress)
{
    m_total = 0;
    m_lines.clear();
    m_error.clear();
    if (targetIsSource()) {
        m_error = QStringLiteral("合并目标文件不能为源文件！");
        return false;
    }
    QFile out(m_target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = openError(out, m_target);
        return false;
    }
    for (const QString &source : m_sources) {
        if (progress)
            progress->fileStarted(source);
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            m_error = openError(in, source);
            return false;
        }
        qint64 fromSource = 0;
        const bool ok = copyRecords(
            in, progress, &m_total, [&] { return &out; }, [&] { ++fromSource; }, &m_error);
        if (!ok)
            return false;
        m_lines += QStringLiteral("文件{%1}处理了%2条记录！\r\n").arg(source).arg(fromSource);
    }
    return closeOutput(out, &m_error);
}

} // namespace korvel::marcfiles
