#include "cataloguing/copycat/zoom/zoomrecord.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"

namespace korvel::zoom {

using namespace ZoomUtil;

ZoomRecord::~ZoomRecord()
{
    if (m_handle)
        ZOOM_record_destroy(m_handle);
}

void ZoomRecord::Attach(ZOOM_record handle)
{
    if (m_handle) {
        ZOOM_record_destroy(m_handle);
        m_handle = nullptr;
    }
    m_handle = ZOOM_record_clone(handle);
    // The parsed form of the record's syntax is built here once the record
    // classes provide it; "Unimarc" and other syntaxes get none.
}

QString ZoomRecord::GetRecordSyntax() const
{
    return CopyCString(ZOOM_record_get(m_handle, "syntax", nullptr), -1);
}

QString ZoomRecord::Database() const
{
    return CopyCString(ZOOM_record_get(m_handle, "database", nullptr), -1);
}

QString ZoomRecord::RenderRecord() const
{
    int length = 0;
    const char *text = ZOOM_record_get(m_handle, "render", &length);
    if (text)
        return CopyCString(text, length);
    return QString();
}

QVariant ZoomRecord::RawData(int *typ) const
{
    int length = 0;
    const char *raw = ZOOM_record_get(m_handle, "raw", &length);
    if (*typ == RawLength)
        return length;
    const auto address = QVariant::fromValue(quintptr(raw));
    if (length == -1) {
        *typ = RawAddress;
        return address;
    }
    switch (*typ) {
    case RawDefault:
    case RawText:
        *typ = RawText;
        return CopyCString(raw, length);
    case RawBytes:
        return CopyCBytes(raw, length);
    case RawAddress:
        return address;
    default:
        RaiseZoomError("ZoomRecord", RawDataKind, {QString::number(*typ)});
    }
}

} // namespace korvel::zoom
