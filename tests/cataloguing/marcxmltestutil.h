#pragma once
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "support/qtprint.h"
#include "support/testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <utility>

namespace korvel::test {

// A fixture file of tests/cataloguing/data (see make-marcxml-fixtures.sh).
inline QByteArray marcxmlFixture(const QString &name)
{
    QFile f(testSourceFile(QStringLiteral("cataloguing/data/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

inline QByteArray fixturePath(const QString &name)
{
    return testSourceFile(QStringLiteral("cataloguing/data/") + name).toUtf8();
}

// An ISO 2709 record of these fields (bodies without their terminator),
// with directory entries of tag, 4-digit length and 5-digit start: the leader's record length and base
// address are filled in, every other leader byte is kept as given.
// implementation: an implementation-defined part after each entry's start.
inline QByteArray isoRecord(QByteArray leader, const QList<std::pair<QByteArray, QByteArray>> &fields,
                            const QByteArray &implementation = {})
{
    QByteArray directory, data;
    for (const auto &[tag, body] : fields) {
        directory += tag + QByteArray::number(body.size() + 1).rightJustified(4, '0')
                     + QByteArray::number(data.size()).rightJustified(5, '0') + implementation;
        data += body + '\x1E';
    }
    const qsizetype base = 24 + directory.size() + 1;
    leader.replace(0, 5, QByteArray::number(base + data.size() + 1).rightJustified(5, '0'));
    leader.replace(12, 5, QByteArray::number(base).rightJustified(5, '0'));
    return leader + directory + '\x1E' + data + '\x1D';
}

// The code of the ZOOM error a call throws; 0 when it throws none.
template<typename F> int zoomErrorCode(F &&call, QStringList *arguments = nullptr)
{
    try {
        call();
    } catch (const zoom::ZoomError &e) {
        if (arguments)
            *arguments = e.arguments();
        return e.code();
    }
    return 0;
}

} // namespace korvel::test
