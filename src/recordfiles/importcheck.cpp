#include "recordfiles/importcheck.h"
#include "recordfiles/recordlist.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/marc/iso2709.h"
#include "common/marc/record.h"

#include <QFile>

namespace korvel::recordfiles {

QString checkRecordImport(const QString &folder, QString *detail)
{
    const QString title = QStringLiteral("图书馆学概论");
    marc::Record record;
    record.leader = "00000nam0 2200000   450 ";
    record.addControlField("001", "selftest");
    record.addField("010", {{'a', "7-04-003654-2"}, {'d', "CNY25.80"}});
    record.addField("200", {{'a', record.bytes(title)}, {'f', record.bytes(u"吴慰慈")}}, "1 ");
    QString error;
    const QByteArray bytes = marc::writeRecord(record, &error);
    if (bytes.isEmpty())
        return QStringLiteral("无法写出记录：%1").arg(error);
    const QString path = folder + QStringLiteral("/selftest.iso");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes + "\r\n") < 0 || !file.flush())
        return QStringLiteral("无法写出记录文件 %1：%2").arg(path, file.errorString());
    file.close();

    RecordList list;
    const ReadOutcome read = readRecordFile(path, list, 0, 0, [](int, bool) {}, [] { return true; });
    if (!read.opened || read.lastListed != 1 || list.row(0).title != title)
        return QStringLiteral("记录文件 %1 读出的题名是“%2”").arg(path, list.row(0).title);

    ConnectionSpec spec;
    spec.driver = kDriverSQLite;
    spec.database = folder + QStringLiteral("/import.db");
    Connection conn;
    if (!conn.open(spec.toString(), true, true))
        return QStringLiteral("无法创建内嵌数据库 %1：%2").arg(spec.database, conn.errorText());
    {
        ImportRun run(list, 1, conn);
        while (!run.finished())
            run.step();
        run.finish();
        if (run.stored() != 1)
            return QStringLiteral("记录没有导入：%1").arg(run.failureReport().trimmed());
    }
    const QVariant stored = conn.scalar(QStringLiteral("SELECT bookname FROM taoluTable"));
    if (stored.toString() != title)
        return QStringLiteral("套录库中的题名是“%1”%2").arg(stored.toString(), conn.errorText());
    *detail = QStringLiteral("导入 1 条记录：%1").arg(title);
    return {};
}

} // namespace korvel::recordfiles
