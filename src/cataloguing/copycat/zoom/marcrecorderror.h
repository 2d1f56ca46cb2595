#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korvel {

// The error the MARC and OPAC record classes raise: a ZOOM error of the
// Z39.50 wrapper's scheme, carrying its code (107, 131 to 141), the values
// the raiser passed for the message and the text built from them. Failures
// outside that scheme (a leader number that is no number, a directory step
// beyond the entry table, a warning index outside the list) are thrown as
// std::invalid_argument or std::out_of_range instead, and an XPath or a
// transformation that libxml2 or libxslt refuses as std::runtime_error.
class MarcRecordError : public std::runtime_error {
public:
    // raiser: the class name that reports the error ("MARCRecord").
    MarcRecordError(int code, const QString &raiser, const QStringList &arguments = {});

    int code() const { return m_code; }
    // 0x80040064 + code as a signed 32-bit number, as every ZOOM error carries.
    qint32 number() const { return kZoomErrorBase + m_code; }
    // The program's file name without extension, ".", the raiser.
    const QString &source() const { return m_source; }
    // The message text of the code with the arguments filled in.
    const QString &description() const { return m_description; }
    const QStringList &arguments() const { return m_arguments; }

    static constexpr qint32 kZoomErrorBase = -2147221404;

private:
    int m_code;
    QString m_source;
    QString m_description;
    QStringList m_arguments;
};

// The message of a ZOOM error or warning code: the text of the message
// table (which ships empty), or "Unknown error code: " and the code, each
// argument in turn replacing the first "%s" that remains.
QString zoomErrorMessage(int code, const QStringList &arguments);

} // namespace korvel
