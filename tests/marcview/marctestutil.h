#pragma once
#include "common/marc/iso2709.h"
#include "support/qtprint.h"
#include "support/testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace korvel::test {

// A fixture file of tests/marcview/data (made by make-fixtures.sh).
inline QByteArray marcFixture(const QString &name)
{
    QFile f(testSourceFile(QStringLiteral("marcview/data/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// GBK bytes of a text (through the core's converter).
inline QByteArray gbk(const QString &text) { return marc::toGbk(text); }

// A data field of GBK subfields given as "a", value pairs.
inline marc::Field gbkField(const char *tag, std::initializer_list<std::pair<char, QString>> subfields,
                            const QByteArray &indicators = "  ")
{
    marc::Field f;
    f.tag = tag;
    f.indicators = indicators;
    for (const auto &[code, value] : subfields)
        f.subfields.append({code, gbk(value)});
    return f;
}

// Writes a record of these fields with our writer; fails the test when it cannot.
inline QByteArray writeFields(const QList<marc::Field> &fields)
{
    marc::Record r;
    r.leader = "     nam  22        450 ";
    r.fields = fields;
    QString error;
    const QByteArray bytes = marc::writeRecord(r, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    return bytes;
}

// What yaz-marcdump reads from a file of these records, converted from GBK
// (or from `from`: "UTF-8", "MARC-8"): one line a field ("200 1  $a 中国
// $f 编委会"), leaders left out.
inline QStringList yazFieldLines(const QByteArray &records, const QString &from = QStringLiteral("GBK"))
{
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    EXPECT_FALSE(yaz.isEmpty()) << "yaz-marcdump (package yaz) is not installed";
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(records);
    file.close();
    QProcess p;
    p.start(yaz, {QStringLiteral("-f"), from, QStringLiteral("-t"), QStringLiteral("UTF-8"),
                  QStringLiteral("-i"), QStringLiteral("marc"), QStringLiteral("-o"), QStringLiteral("line"),
                  file.fileName()});
    EXPECT_TRUE(p.waitForFinished(30000));
    // yaz-marcdump exits non-zero when it passes over the CR LF between
    // records; what it read is what counts.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    QStringList lines;
    // Composed, as our reader gives MARC-8 text (yaz leaves marks apart).
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
    for (const QString &line : out.split(u'\n')) {
        if (line.size() >= 4 && line[3] == u' ' && line.left(3).toInt() > 0)
            lines << line;
    }
    return lines;
}

// Our reader's fields in yaz-marcdump's line form.
inline QStringList ourFieldLines(const marc::Record &r)
{
    QStringList lines;
    for (const marc::Field &f : r.fields) {
        QString line = QString::fromLatin1(f.tag) + u' ';
        if (f.isControl()) {
            line += r.text(f.data);
        } else {
            line += QString::fromLatin1(f.indicators);
            for (const marc::Subfield &s : f.subfields)
                line += QStringLiteral(" $") + QChar::fromLatin1(s.code) + u' ' + r.text(s.value);
        }
        lines << line;
    }
    return lines;
}

} // namespace korvel::test
