#include "recordfiles/recordlist.h"
#include "recordfiles/taoluimport.h"
#include "common/database.h"
#include "common/marc/iso2709.h"
#include "common/marc/marcfilereader.h"

#include <QFile>

namespace korvel::recordfiles {

namespace {
const QString kTooLongTitle = QStringLiteral("（记录超过99999个字节）");
const QString kTooLongReason = QStringLiteral("记录超过99999个字节，不是ISO 2709记录，不能导入");
} // namespace

QString recordTitle(QByteArrayView record, bool *badDirectory)
{
    const bool marc21 = marc::recordFormat(record) == marc::Format::Marc21;
    const marc::SubfieldLookup title = marc::getMarcSubfield(record, marc21 ? u"245a" : u"200a");
    if (badDirectory)
        *badDirectory = title.badDirectory;
    return title.value;
}

void RecordList::reset()
{
    m_rows = QList<RecordRow>(kMinimumRows);
}

void RecordList::ensureRows(int n)
{
    if (m_rows.size() < n)
        m_rows.resize(n);
}

ReadOutcome readRecordFile(const QString &path, RecordList &list, int skip, int limit,
                           const std::function<void(int, bool)> &listed,
                           const std::function<bool()> &keepGoing)
{
    ReadOutcome out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    out.opened = true;
    marc::MarcFileReader reader(&file);
    int i = 0;
    for (;;) {
        QByteArrayView record;
        const auto cut = reader.next(&record);
        if (cut == marc::MarcFileReader::Cut::End)
            break;
        ++i;
        out.counted = i;
        if (limit > 0 && i > limit) {
            out.wholeFile = reader.atEnd(); // met, not listed
            return out;
        }
        if (i > skip) {
            list.ensureRows(i);
            RecordRow &row = list.row(i - 1);
            row.number = QString::number(i);
            row.tooLong = cut == marc::MarcFileReader::Cut::TooLong;
            bool badDirectory = false;
            if (row.tooLong) {
                row.title = kTooLongTitle;
                row.record.clear();
            } else {
                row.title = recordTitle(record, &badDirectory);
                row.record = record.toByteArray();
            }
            out.lastListed = i;
            if (listed)
                listed(i, badDirectory);
        }
        if (keepGoing && !keepGoing()) {
            out.wholeFile = reader.atEnd();
            return out;
        }
    }
    out.wholeFile = true;
    return out;
}

qint64 CountFileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return marc::countLines(&file);
}

bool ImportRun::step()
{
    if (finished())
        return true;
    const int r = m_done++;
    bool ok = true;
    if (r < m_list.rowCount() && m_list.row(r).tooLong) {
        m_failures.append({m_list.row(r).number, QString(), kTooLongReason});
    } else if (r < m_list.rowCount() && !m_list.row(r).record.isEmpty()) {
        const RecordRow &row = m_list.row(r);
        if (m_batch.isEmpty() && !m_conn.inTransaction())
            m_conn.begin();
        QString reason;
        const auto outcome = TaoluStore(m_conn).importRecord(row.record, &reason);
        if (outcome == TaoluStore::Outcome::Stored) {
            ++m_stored;
            if (m_conn.inTransaction())
                m_batch << r;
        } else {
            if (outcome == TaoluStore::Outcome::InsertFailed && m_conn.inTransaction()) {
                // The batch went with the failed statement: store its
                // earlier records again, each on its own.
                m_conn.rollback();
                for (const int earlier : std::as_const(m_batch)) {
                    QString again;
                    if (TaoluStore(m_conn).importRecord(m_list.row(earlier).record, &again)
                        != TaoluStore::Outcome::Stored) {
                        --m_stored;
                        m_failures.append({m_list.row(earlier).number, m_list.row(earlier).title, again});
                    }
                }
                m_batch.clear();
            }
            if (outcome == TaoluStore::Outcome::BadDirectory) {
                reason = QStringLiteral("当前marc数据地址目次区数据出现错误！");
                ok = false;
            }
            m_failures.append({row.number, row.title, reason});
        }
    }
    if (m_batch.size() >= kBatch || finished())
        finish();
    return ok;
}

void ImportRun::finish()
{
    if (m_conn.inTransaction() && !m_conn.commit()) {
        // A commit that fails loses the batch: say so for each record.
        for (const int r : std::as_const(m_batch)) {
            --m_stored;
            m_failures.append({m_list.row(r).number, m_list.row(r).title, m_conn.errorText()});
        }
    }
    m_batch.clear();
}

QString ImportRun::percent() const
{
    if (m_n <= 0)
        return QStringLiteral("0.00%");
    return QString::number(100.0 * m_done / m_n, 'f', 2) + u'%';
}

QString ImportRun::failureReport() const
{
    QString text;
    for (const Failure &f : m_failures)
        text += QStringLiteral("第%1条记录【%2】导入失败：%3\r\n").arg(f.number, f.title, f.reason);
    return text;
}

} // namespace korvel::recordfiles
