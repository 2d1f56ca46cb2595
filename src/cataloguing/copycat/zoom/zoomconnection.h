#pragma once
#include <QString>
#include <memory>
#include <yaz/zoom.h>

namespace korvel::zoom {

class ZoomResultSet;
class ZoomScanSet;

// One PQF query held by the library (ZOOM_query). Made by ZoomFactory.
class ZoomQuery {
public:
    ~ZoomQuery();
    ZoomQuery(const ZoomQuery &) = delete;
    ZoomQuery &operator=(const ZoomQuery &) = delete;

    QString className() const { return QStringLiteral("ZoomQuery"); }
    // The text last accepted by the library; "" before.
    const QString &QueryString() const { return m_queryString; }
    // Always 0 (Z_PQF): prefix queries are the only kind.
    int QueryType() const { return 0; }

    // For the wrapper classes.
    ZOOM_query handle() const { return m_handle; }

    // text as one PQF term: in double quotes, with "\" and "\"" escaped, so
    // that what a user typed (a title with a quote) is searched as it stands
    // and cannot add operators or attributes to the query.
    static QString pqfTerm(const QString &text);

private:
    friend class ZoomFactory;
    ZoomQuery();
    // Raises 103 for an empty text, one the library cannot parse, or one
    // holding a letter GBK lacks (queries go out in GBK, where it would be
    // "?").
    void SetPrefixQuery(const QString &text);

    ZOOM_query m_handle = nullptr;
    QString m_queryString;
};

// One library connection to one Z39.50 target. It connects on the first
// search or scan (once it has succeeded, never again), turns the library's
// error state into ZOOM error 102, and has a time-out: the setting
// "vuzoravo" / "Setting" / "ZoomTimeout" in seconds, 30 when absent, so a
// silent server ends in an error instead of a frozen program. Made by
// ZoomFactory; result sets and scan sets keep it alive.
class ZoomConnection : public std::enable_shared_from_this<ZoomConnection> {
public:
    ~ZoomConnection();
    ZoomConnection(const ZoomConnection &) = delete;
    ZoomConnection &operator=(const ZoomConnection &) = delete;

    const QString &Host() const { return m_host; }
    int Port() const { return m_port; }
    QString className() const { return QStringLiteral("ZoomConnection"); }
    // The library's current error state (no connect, no check).
    int ErrorCode() const;
    QString ErrorMessage() const;
    QString AdditionalInfo() const;

    // Connects if need be and searches; raises 102 when the library reports
    // an error (the library's result set of a failed search is released).
    std::shared_ptr<ZoomResultSet> Search(const ZoomQuery &query);
    // Connects if need be and scans from startTerm (PQF, sent in GBK);
    // raises 103 before connecting for a term holding a letter GBK lacks.
    std::shared_ptr<ZoomScanSet> Scan(const QString &startTerm);
    // Sets an option of the list; returns its previous value ("" when unset).
    QString SetOption(const QString &name, const QString &value);
    QString GetOption(const QString &name);

    // For the wrapper classes: raises 102 when the error code is not 0.
    void CheckError();
    bool isConnected() const { return m_connected; }
    ZOOM_connection handle() const { return m_handle; }

    // The time-out in seconds every connection starts with.
    static int timeoutSeconds();

private:
    friend class ZoomFactory;
    ZoomConnection();
    void Connect();

    bool m_connected = false;
    QString m_host = QStringLiteral("localhost");
    int m_port = 210;
    ZOOM_connection m_handle = nullptr;
};

// Makes connections and queries. Creating one checks that the XML
// component the record classes need (libxml2) is present (error 181).
class ZoomFactory {
public:
    ZoomFactory();

    // An unconnected connection; an empty host keeps "localhost" and a port
    // of 0 or less keeps 210.
    std::shared_ptr<ZoomConnection> CreateZoomConnection(const QString &hostname = QString(),
                                                         int portnum = 0);
    // A prefix query (typ must be Z_PQF, else 101); raises 103 for an empty
    // or unparsable text, or one GBK cannot carry.
    std::shared_ptr<ZoomQuery> CreateZoomQuery(const QString &qry, int typ = Z_PQF);

    QString className() const { return QStringLiteral("ZoomFactory"); }
    static constexpr qint16 Z_PQF = 0;

private:
    void CheckMsxml();
};

} // namespace korvel::zoom
