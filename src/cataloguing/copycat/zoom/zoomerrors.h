#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>

namespace korvel::zoom {

// The error every Z39.50 wrapper class raises for a failure it detects
// itself: number 0x80040064 + code (the object-error base plus 100), a
// source "<program>.<class>" and a description from the message table.
class ZoomError : public std::exception {
public:
    ZoomError(int code, QString source, QString description, QStringList arguments);

    static constexpr qint32 kNumberBase = -2147221404; // 0x80040064
    int code() const { return m_code; }
    qint32 number() const { return kNumberBase + m_code; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }
    // The values the raiser passed for the message placeholders, in order.
    const QStringList &arguments() const { return m_arguments; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_code;
    QString m_source;
    QString m_description;
    QStringList m_arguments;
    QByteArray m_what;
};

namespace ZoomUtil {

// Error codes of the wrapper classes and the record classes (the MARC
// record class raises 107 and 131 to 141 itself).
enum Code {
    FieldSpec = 107,       // a field specification the MARC record class cannot read
    NoParsedForm = 108,    // GetField/XMLData on a syntax without a parsed form
    QueryType = 101,       // a query type other than the prefix format
    Connection = 102,      // the library reports an error on the connection
    PrefixQuery = 103,     // an empty query or one the library cannot parse
    NoRecord = 104,        // no record at the position asked for
    OptionName = 105,      // an option name outside the list
    ScanField = 106,       // a scan-set field name outside the five
    RawDataKind = 111,     // a raw-data kind code outside the table
    XmlNotLoaded = 136,    // a document that did not load (code, line, position, reason)
    NoMarcData = 137,      // a MARC record object without a record
    CopyFailed = 180,      // a copy out of the library's memory failed
    XmlComponent = 181,    // the XML document component cannot be created
};

// The message text for a code; the program ships no texts, so this is
// always empty and every error reads "Unknown error code: <code>".
QString messageText(int code);

// text with each argument, in order, put in place of the first "%s" left
// (searched from the start each time, so an argument that itself holds "%s"
// is filled by the next one); arguments without a "%s" change nothing.
QString fillPlaceholders(QString text, const QStringList &arguments);

// The description of a ZOOM error or warning: the message text of code,
// or "Unknown error code: <code>", filled by the arguments.
QString errorText(int code, const QStringList &arguments);

// Raises the ZOOM error for code. raiser is the class name of the object
// that reports it, or nullptr ("Nothing").
[[noreturn]] void RaiseZoomError(const char *raiser, int code, const QStringList &arguments = {});

// Text out of the library's memory, decoded from GBK: "" for a null
// address; length -1 reads up to the first zero byte, any other length
// copies exactly that many bytes (zero bytes included). A length below -1
// raises 180.
QString CopyCString(const char *address, qint64 length);

// Bytes out of the library's memory, as CopyCString reads them, followed by
// one zero byte (length + 1 bytes); an empty array for a null address.
QByteArray CopyCBytes(const char *address, qint64 length);

// Returns when name is one of the 32 ZOOM option names (exact, case
// sensitive); raises 105 with the name otherwise.
void CheckOptionName(const char *raiser, const QString &name);

// The option names CheckOptionName accepts, in order.
const QStringList &optionNames();

} // namespace ZoomUtil

} // namespace korvel::zoom
