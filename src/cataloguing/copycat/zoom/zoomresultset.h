#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <yaz/zoom.h>

namespace korvel::zoom {

class ZoomConnection;
class ZoomRecord;

// The answer to ZoomConnection::Search: hit count and records. It keeps its
// connection alive; a record taken from it holds its own copy.
class ZoomResultSet {
public:
    ~ZoomResultSet();
    ZoomResultSet(const ZoomResultSet &) = delete;
    ZoomResultSet &operator=(const ZoomResultSet &) = delete;

    QString AdditionalInfo() const;
    QString className() const { return QStringLiteral("ZoomResultSet"); }
    int ErrorCode() const;
    QString ErrorMessage() const;
    // The record at position which (from 0): 102 on a connection error,
    // 104 with the position when the library gives none.
    std::shared_ptr<ZoomRecord> GetRecord(int which);
    int GetSize();
    QString SetOption(const QString &name, const QString &value);
    QString GetOption(const QString &name);

private:
    friend class ZoomConnection;
    ZoomResultSet() = default;
    void Attach(ZOOM_resultset handle);

    ZOOM_resultset m_handle = nullptr;
    std::shared_ptr<ZoomConnection> m_connection;
};

// The answer to ZoomConnection::Scan: terms and their fields.
class ZoomScanSet {
public:
    ~ZoomScanSet();
    ZoomScanSet(const ZoomScanSet &) = delete;
    ZoomScanSet &operator=(const ZoomScanSet &) = delete;

    int GetSize();
    QString className() const { return QStringLiteral("ZoomScanSet"); }
    QString GetTerm(int which);
    // "freq" the occurrence count (int); "display" the term; "attrs", "alt",
    // "other" ""; any other field raises 106.
    QVariant GetField(int which, const QString &field);
    QString GetOption(const QString &name);
    QString SetOption(const QString &name, const QString &value);
    int ErrorCode() const;
    QString ErrorMessage() const;
    QString AdditionalInfo() const;

private:
    friend class ZoomConnection;
    ZoomScanSet() = default;
    void Attach(ZOOM_scanset handle);
    QString term(int which, size_t *occurrences);

    ZOOM_scanset m_handle = nullptr;
    std::shared_ptr<ZoomConnection> m_connection;
};

// A free-standing library option set; accepts any name, raises nothing.
class ZoomOptions {
public:
    ZoomOptions();
    ~ZoomOptions();
    ZoomOptions(const ZoomOptions &) = delete;
    ZoomOptions &operator=(const ZoomOptions &) = delete;

    QString GetOption(const QString &name) const;
    QString SetOption(const QString &name, const QString &value);
    QString className() const { return QStringLiteral("ZoomOptions"); }
    ZOOM_options handle() const { return m_handle; }

private:
    ZOOM_options m_handle = nullptr;
};

} // namespace korvel::zoom
