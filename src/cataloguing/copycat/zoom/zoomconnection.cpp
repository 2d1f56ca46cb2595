#include "cataloguing/copycat/zoom/zoomconnection.h"
#include "cataloguing/copycat/zoom/libyaz.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "cataloguing/copycat/zoom/zoomresultset.h"
#include "common/marc/marctext.h"
#include "common/settings.h"

#include <libxml/tree.h>

namespace korvel::zoom {

using namespace ZoomUtil;

namespace {
constexpr const char *kConnection = "ZoomConnection";
constexpr const char *kQuery = "ZoomQuery";
constexpr const char *kFactory = "ZoomFactory";
constexpr int kDefaultTimeout = 30;
} // namespace

// ---- ZoomQuery ----

ZoomQuery::ZoomQuery() : m_handle(yaz().ZOOM_query_create()) {}

ZoomQuery::~ZoomQuery()
{
    if (m_handle)
        yaz().ZOOM_query_destroy(m_handle);
    m_handle = nullptr;
}

void ZoomQuery::SetPrefixQuery(const QString &text)
{
    // The query goes out in GBK: a letter GBK lacks would be searched as "?".
    if (text.isEmpty() || !marc::carries(text, marc::Encoding::Gbk))
        RaiseZoomError(kQuery, PrefixQuery, {text});
    if (yaz().ZOOM_query_prefix(m_handle, marc::toGbk(text).constData()) == -1)
        RaiseZoomError(kQuery, PrefixQuery, {text});
    m_queryString = text;
}

QString ZoomQuery::pqfTerm(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// ---- ZoomConnection ----

int ZoomConnection::timeoutSeconds()
{
    bool ok = false;
    const int seconds = getSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"),
                                   QStringLiteral("ZoomTimeout"))
                            .trimmed()
                            .toInt(&ok);
    return ok && seconds > 0 ? seconds : kDefaultTimeout;
}

ZoomConnection::ZoomConnection() : m_handle(yaz().ZOOM_connection_create(nullptr))
{
    yaz().ZOOM_connection_option_set(m_handle, "timeout", QByteArray::number(timeoutSeconds()).constData());
    CheckError();
}

ZoomConnection::~ZoomConnection()
{
    if (m_handle)
        yaz().ZOOM_connection_destroy(m_handle);
}

int ZoomConnection::ErrorCode() const
{
    return yaz().ZOOM_connection_errcode(m_handle);
}

QString ZoomConnection::ErrorMessage() const
{
    return CopyCString(yaz().ZOOM_connection_errmsg(m_handle), -1);
}

QString ZoomConnection::AdditionalInfo() const
{
    return CopyCString(yaz().ZOOM_connection_addinfo(m_handle), -1);
}

void ZoomConnection::CheckError()
{
    const int code = ErrorCode();
    if (code == 0)
        return;
    RaiseZoomError(kConnection, Connection,
                   {QString::number(code), ErrorMessage(), AdditionalInfo()});
}

void ZoomConnection::Connect()
{
    if (m_connected)
        return;
    yaz().ZOOM_connection_connect(m_handle, marc::toGbk(m_host).constData(), m_port);
    CheckError();
    m_connected = true;
}

std::shared_ptr<ZoomResultSet> ZoomConnection::Search(const ZoomQuery &query)
{
    Connect();
    ZOOM_resultset rs = yaz().ZOOM_connection_search(m_handle, query.handle());
    if (ErrorCode() != 0 && rs) {
        // Never attached to a wrapper: released before the error goes up.
        yaz().ZOOM_resultset_destroy(rs);
        rs = nullptr;
    }
    CheckError();
    std::shared_ptr<ZoomResultSet> set(new ZoomResultSet);
    set->m_connection = shared_from_this();
    set->Attach(rs);
    return set;
}

std::shared_ptr<ZoomScanSet> ZoomConnection::Scan(const QString &startTerm)
{
    if (!marc::carries(startTerm, marc::Encoding::Gbk))
        RaiseZoomError(kConnection, PrefixQuery, {startTerm});
    Connect();
    ZOOM_scanset ss = yaz().ZOOM_connection_scan(m_handle, marc::toGbk(startTerm).constData());
    if (ErrorCode() != 0 && ss) {
        yaz().ZOOM_scanset_destroy(ss);
        ss = nullptr;
    }
    CheckError();
    std::shared_ptr<ZoomScanSet> set(new ZoomScanSet);
    set->m_connection = shared_from_this();
    set->Attach(ss);
    return set;
}

QString ZoomConnection::SetOption(const QString &name, const QString &value)
{
    CheckOptionName(kConnection, name);
    const QString previous = GetOption(name);
    yaz().ZOOM_connection_option_set(m_handle, marc::toGbk(name).constData(),
                               marc::toGbk(value).constData());
    CheckError();
    return previous;
}

QString ZoomConnection::GetOption(const QString &name)
{
    CheckOptionName(kConnection, name);
    const char *value = yaz().ZOOM_connection_option_get(m_handle, marc::toGbk(name).constData());
    CheckError();
    return CopyCString(value, -1);
}

// ---- ZoomFactory ----

ZoomFactory::ZoomFactory()
{
    CheckMsxml();
}

void ZoomFactory::CheckMsxml()
{
    // The record classes build their documents with libxml2.
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    if (!doc)
        RaiseZoomError(kFactory, XmlComponent);
    xmlFreeDoc(doc);
}

std::shared_ptr<ZoomConnection> ZoomFactory::CreateZoomConnection(const QString &hostname,
                                                                  int portnum)
{
    std::shared_ptr<ZoomConnection> c(new ZoomConnection);
    if (!hostname.isEmpty())
        c->m_host = hostname;
    if (portnum > 0)
        c->m_port = portnum;
    return c;
}

std::shared_ptr<ZoomQuery> ZoomFactory::CreateZoomQuery(const QString &qry, int typ)
{
    if (typ != Z_PQF)
        RaiseZoomError(kFactory, QueryType, {QString::number(typ)});
    std::shared_ptr<ZoomQuery> q(new ZoomQuery);
    q->SetPrefixQuery(qry);
    return q;
}

} // namespace korvel::zoom
