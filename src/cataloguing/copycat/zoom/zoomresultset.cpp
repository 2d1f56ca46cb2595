#include "cataloguing/copycat/zoom/zoomresultset.h"
#include "cataloguing/copycat/zoom/libyaz.h"
#include "cataloguing/copycat/zoom/zoomconnection.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "cataloguing/copycat/zoom/zoomrecord.h"
#include "common/marc/marctext.h"

#include <QDebug>

namespace korvel::zoom {

using namespace ZoomUtil;

namespace {
constexpr const char *kResultSet = "ZoomResultSet";
constexpr const char *kScanSet = "ZoomScanSet";
} // namespace

// ---- ZoomResultSet ----

ZoomResultSet::~ZoomResultSet()
{
    if (m_handle)
        yaz().ZOOM_resultset_destroy(m_handle);
    m_handle = nullptr;
    m_connection.reset();
}

void ZoomResultSet::Attach(ZOOM_resultset handle)
{
    if (m_handle) {
        yaz().ZOOM_resultset_destroy(m_handle);
        m_handle = nullptr;
        m_connection->CheckError();
    }
    m_handle = handle;
}

QString ZoomResultSet::AdditionalInfo() const { return m_connection->AdditionalInfo(); }
int ZoomResultSet::ErrorCode() const { return m_connection->ErrorCode(); }
QString ZoomResultSet::ErrorMessage() const { return m_connection->ErrorMessage(); }

std::shared_ptr<ZoomRecord> ZoomResultSet::GetRecord(int which)
{
    // A negative position is no position of the library's (size_t): no record.
    ZOOM_record rec = which < 0 ? nullptr : yaz().ZOOM_resultset_record(m_handle, size_t(which));
    m_connection->CheckError();
    if (!rec)
        RaiseZoomError(kResultSet, NoRecord, {QString::number(which)});
    auto record = std::make_shared<ZoomRecord>();
    record->Attach(rec);
    return record;
}

int ZoomResultSet::GetSize()
{
    const size_t n = yaz().ZOOM_resultset_size(m_handle);
    m_connection->CheckError();
    return int(qMin<size_t>(n, size_t(std::numeric_limits<int>::max())));
}

QString ZoomResultSet::SetOption(const QString &name, const QString &value)
{
    CheckOptionName(kResultSet, name);
    const QString previous = GetOption(name);
    yaz().ZOOM_resultset_option_set(m_handle, marc::toGbk(name).constData(), marc::toGbk(value).constData());
    m_connection->CheckError();
    return previous;
}

QString ZoomResultSet::GetOption(const QString &name)
{
    CheckOptionName(kResultSet, name);
    const char *value = yaz().ZOOM_resultset_option_get(m_handle, marc::toGbk(name).constData());
    m_connection->CheckError();
    return CopyCString(value, -1);
}

// ---- ZoomScanSet ----

ZoomScanSet::~ZoomScanSet()
{
    if (m_handle) {
        yaz().ZOOM_scanset_destroy(m_handle);
        // A release cannot hand an error to anyone: it is logged and dropped.
        try {
            m_connection->CheckError();
        } catch (const ZoomError &e) {
            qWarning("ZoomScanSet: %s (%s)", e.what(), qPrintable(e.arguments().join(QLatin1Char(' '))));
        }
    }
    m_handle = nullptr;
    m_connection.reset();
}

void ZoomScanSet::Attach(ZOOM_scanset handle)
{
    if (m_handle) {
        yaz().ZOOM_scanset_destroy(m_handle);
        m_handle = nullptr;
        m_connection->CheckError();
    }
    m_handle = handle;
}

int ZoomScanSet::GetSize()
{
    const size_t n = yaz().ZOOM_scanset_size(m_handle);
    m_connection->CheckError();
    return int(qMin<size_t>(n, size_t(std::numeric_limits<int>::max())));
}

QString ZoomScanSet::term(int which, size_t *occurrences)
{
    size_t length = 0;
    *occurrences = 0;
    const char *t = which < 0 ? nullptr : yaz().ZOOM_scanset_term(m_handle, size_t(which), occurrences, &length);
    m_connection->CheckError();
    return CopyCString(t, -1);
}

QString ZoomScanSet::GetTerm(int which)
{
    size_t occurrences = 0;
    return term(which, &occurrences);
}

QVariant ZoomScanSet::GetField(int which, const QString &field)
{
    size_t occurrences = 0;
    const QString text = term(which, &occurrences);
    if (field == QLatin1String("freq"))
        return int(qMin<size_t>(occurrences, size_t(std::numeric_limits<int>::max())));
    if (field == QLatin1String("display"))
        return text;
    if (field == QLatin1String("attrs") || field == QLatin1String("alt")
        || field == QLatin1String("other"))
        return QString();
    RaiseZoomError(kScanSet, ScanField, {field});
}

QString ZoomScanSet::GetOption(const QString &name)
{
    CheckOptionName(kScanSet, name);
    const char *value = yaz().ZOOM_scanset_option_get(m_handle, marc::toGbk(name).constData());
    m_connection->CheckError();
    return CopyCString(value, -1);
}

QString ZoomScanSet::SetOption(const QString &name, const QString &value)
{
    CheckOptionName(kScanSet, name);
    const QString previous = GetOption(name);
    yaz().ZOOM_scanset_option_set(m_handle, marc::toGbk(name).constData(), marc::toGbk(value).constData());
    m_connection->CheckError();
    return previous;
}

int ZoomScanSet::ErrorCode() const { return m_connection->ErrorCode(); }
QString ZoomScanSet::ErrorMessage() const { return m_connection->ErrorMessage(); }
QString ZoomScanSet::AdditionalInfo() const { return m_connection->AdditionalInfo(); }

// ---- ZoomOptions ----

ZoomOptions::ZoomOptions() : m_handle(yaz().ZOOM_options_create()) {}

ZoomOptions::~ZoomOptions()
{
    if (m_handle)
        yaz().ZOOM_options_destroy(m_handle);
    m_handle = nullptr;
}

QString ZoomOptions::GetOption(const QString &name) const
{
    return CopyCString(yaz().ZOOM_options_get(m_handle, marc::toGbk(name).constData()), -1);
}

QString ZoomOptions::SetOption(const QString &name, const QString &value)
{
    const QString previous = GetOption(name);
    yaz().ZOOM_options_set(m_handle, marc::toGbk(name).constData(), marc::toGbk(value).constData());
    return previous;
}

} // namespace korvel::zoom
