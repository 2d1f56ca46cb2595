#include "support/charsetcases.h"
#include "common/marc/iso2709.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace korvel::test {

namespace {

using marc::Encoding;
using marc::Format;

// A record of the case's format whose text is written in `encoding`.
// With fourByte, GBK text is written as GB18030 writes it, a letter GBK
// lacks in four bytes.
CharsetCase make(const char *name, Format format, Encoding encoding, const QByteArray &leader,
                 const QString &field100a, bool with100, const QString &title, int n, bool fourByte = false)
{
    CharsetCase c{name, format, encoding, QStringLiteral("7-302-%1-1").arg(n, 5, 10, QLatin1Char('0')), title, {}, {}};
    c.written = fourByte ? Encoding::Utf8 : encoding;
    marc::Record &r = c.record;
    r.leader = leader;
    auto t = [encoding, fourByte](const QString &text) {
        return fourByte ? QByteArray(QStringEncoder("GB18030").encode(text)) : marc::encodeText(text, encoding);
    };
    r.addControlField("001", "CSET" + QByteArray::number(n));
    if (format == Format::Cnmarc) {
        r.addField("010", {{'a', c.isbn.toLatin1()}, {'b', t(QStringLiteral("精装"))}});
        if (with100)
            r.addField("100", {{'a', field100a.toLatin1()}});
        r.addField("200", {{'a', t(title)}, {'f', t(QStringLiteral("张三"))}}, "1 ");
        r.addField("210", {{'c', t(QStringLiteral("清华大学出版社"))}});
    } else {
        r.addControlField("008", "240101s2024    cc            000 0 chi d");
        const QString binding = encoding == Encoding::Marc8 ? QStringLiteral("reliée") : QStringLiteral("精装");
        r.addField("020", {{'a', c.isbn.toLatin1()}, {'q', t(binding)}});
        r.addField("245", {{'a', t(title)}}, "10");
        r.addField("260", {{'b', "Tsinghua"}});
    }
    QString error;
    c.bytes = marc::writeRecord(r, &error);
    EXPECT_FALSE(c.bytes.isEmpty()) << name << ": " << error.toStdString();
    return c;
}

} // namespace

const QList<CharsetCase> &charsetCases()
{
    static const QList<CharsetCase> cases = [] {
        const QByteArray blank9 = "00000nam  2200000   450 ";
        const QByteArray a9 = "00000nam a2200000   450 ";
        // 100 $a: date entered, dates, audience, language, then the sets at 26-29.
        const QString head = QStringLiteral("20240101d2024    em y0chiy");
        const QString utf8 = QStringLiteral("数据结构 Straße");
        const QString gbk = QStringLiteral("数据结构");
        return QList<CharsetCase>{
            make("100$a/26-27 50", Format::Cnmarc, Encoding::Utf8, blank9, head + "50      ea", true, utf8, 1),
            make("100$a/26-27 01", Format::Cnmarc, Encoding::Gbk, blank9, head + "01      ea", true, gbk, 2),
            make("100$a/26-29 0120", Format::Cnmarc, Encoding::Gbk, blank9, head + "0120    ea", true, gbk, 3),
            make("100$a/26-29 blank", Format::Cnmarc, Encoding::Gbk, blank9, head + "          ", true, gbk, 4),
            make("no 100", Format::Cnmarc, Encoding::Gbk, blank9, QString(), false, gbk, 5),
            make("100$a shorter than 28", Format::Cnmarc, Encoding::Gbk, blank9, head.left(25), true, gbk, 6),
            make("CNMARC leader/09 a, 100 says 0120", Format::Cnmarc, Encoding::Gbk, a9, head + "0120    ea", true,
                 gbk, 7),
            make("CNMARC leader/09 a, no 100", Format::Cnmarc, Encoding::Gbk, a9, QString(), false, gbk, 8),
            make("CNMARC leader/09 a, 100 says 50", Format::Cnmarc, Encoding::Utf8, a9, head + "50      ea", true,
                 utf8, 9),
            make("MARC 21 leader/09 a", Format::Marc21, Encoding::Utf8, a9, QString(), false, utf8, 10),
            make("MARC 21 leader/09 blank", Format::Marc21, Encoding::Marc8, blank9, QString(), false,
                 QStringLiteral("Bohême Straße"), 11),
            make("100$a/26-29 0120, GB18030 four-byte letters", Format::Cnmarc, Encoding::Gbk, blank9,
                 head + "0120    ea", true, QStringLiteral("王𠀀明 Straße"), 12, true),
        };
    }();
    return cases;
}

QByteArray charsetCaseFile()
{
    QByteArray file;
    for (const CharsetCase &c : charsetCases())
        file += c.bytes + "\r\n";
    return file;
}

} // namespace korvel::test
