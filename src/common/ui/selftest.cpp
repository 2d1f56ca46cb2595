#include "common/ui/selftest.h"

#include "common/connectionstring.h"
#include "common/database.h"
#include "common/excel/excelexport.h"
#include "common/libpq.h"
#include "common/libyaz.h"
#include "common/schema.h"
#include "common/report/report.h"
#include "common/report/reportdata.h"
#include "common/ui/report/reportprinter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QPrinter>
#include <QRawFont>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdio>

namespace korvel {

namespace {

QList<SelfCheck> &programChecks()
{
    static QList<SelfCheck> checks;
    return checks;
}

QTemporaryDir *&folder()
{
    static QTemporaryDir *dir = nullptr;
    return dir;
}

QString optionValue(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

// The first bytes of a file, or why it cannot be read.
QByteArray head(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取 %1：%2").arg(path, f.errorString());
        return {};
    }
    return f.read(8);
}

QString excelCheck(QString *detail)
{
    ExcelExport layout;
    layout.title = QStringLiteral("自检");
    layout.columns = {ExcelColumn(QStringLiteral("书名")), ExcelColumn(QStringLiteral("册数"))};
    FunctionRowSource rows(2, [](qint64 i, QVariantList *row) {
        *row = {QStringLiteral("图书馆学概论%1").arg(i + 1), int(i + 1)};
    });
    const QString path = selfTestFolder() + QStringLiteral("/selftest.xlsx");
    const ExportResult r = ExcelWriter::write(layout, rows, path);
    if (r.outcome != ExportOutcome::Written)
        return r.error.isEmpty() ? QStringLiteral("没有写出工作簿") : r.error;
    QString error;
    if (!head(path, &error).startsWith("PK"))
        return error.isEmpty() ? QStringLiteral("%1 不是 .xlsx 工作簿").arg(path) : error;
    *detail = QStringLiteral("%1 行").arg(r.rowsWritten);
    return {};
}

QString pdfCheck(QString *detail)
{
    // The report fonts draw the Chinese of a page (a face of the CJK fonts
    // stands in for each family the reports name).
    const QString sample = QStringLiteral("图书馆借阅统计");
    QStringList faces;
    for (const QString &family : {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体")}) {
        const QRawFont raw = QRawFont::fromFont(QFont(family, 12));
        for (const QChar c : sample)
            if (!raw.isValid() || !raw.supportsCharacter(c))
                return QStringLiteral("没有能显示中文的%1字体（“%2”缺字）").arg(family, QString(c));
        faces.append(family + QStringLiteral("→") + raw.familyName());
    }
    Report report;
    report.title = QStringLiteral("自检");
    report.pageHeader.setHeight(600).label(sample + QStringLiteral(" %d 第%p页"), 0, 0, 6000, 400);
    report.detail.setHeight(300).field(QStringLiteral("bookname"), 0, 0, 6000);
    ReportData data(QStringList{QStringLiteral("bookname")});
    data.addRow({QStringLiteral("图书馆学概论")});
    const QString path = selfTestFolder() + QStringLiteral("/selftest.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QString error;
    if (!renderReport(report, data, printer, &error))
        return error;
    if (!head(path, &error).startsWith("%PDF"))
        return error.isEmpty() ? QStringLiteral("%1 不是PDF文件").arg(path) : error;
    *detail = faces.join(QStringLiteral("，"));
    return {};
}

QString sqliteCheck(QString *detail)
{
    QString setting = readConnectionSetting();
    bool own = false;
    if (setting == kNoSetting || !isEmbeddedSetting(setting)) {
        ConnectionSpec spec;
        spec.driver = kDriverSQLite;
        spec.database = selfTestFolder() + QStringLiteral("/selftest.db");
        setting = spec.toString();
        own = true;
    }
    const QString file = ConnectionSpec::parse(setting).database;
    Connection conn;
    if (!conn.open(setting, true, own))
        return QStringLiteral("无法打开内嵌数据库 %1：%2").arg(file, conn.errorText());
    // A library that an older build made has been brought forward by the open.
    const int version = conn.scalar(storedVersionQuery()).toInt();
    if (version != currentSchemaVersion())
        return QStringLiteral("内嵌数据库 %1 的结构是第 %2 版，不是本程序的第 %3 版")
            .arg(file)
            .arg(version)
            .arg(currentSchemaVersion());
    const QVariant titles = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM zsk"));
    if (!titles.isValid())
        return QStringLiteral("无法读取内嵌数据库 %1：%2").arg(file, conn.errorText());
    *detail = QStringLiteral("%1%2，第 %3 版结构，%4 种书目")
                  .arg(own ? QStringLiteral("新建 ") : QString(), file)
                  .arg(version)
                  .arg(titles.toString());
    return {};
}

QString postgresCheck(const QString &given, QString *detail)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("没有Qt的PostgreSQL驱动（QPSQL）");
    if (!libPq())
        return libPqError();
    QString setting = given;
    if (setting.isEmpty()) {
        const QString stored = readConnectionSetting();
        if (stored != kNoSetting && ConnectionSpec::parse(stored).driver == kDriverPostgreSQL)
            setting = stored;
    }
    if (setting.isEmpty()) {
        *detail = QStringLiteral("驱动和libpq已载入；没有连接服务器（用 --pg 指定连接）");
        return {};
    }
    // The library is read as it stands: no schema is made or brought forward.
    Connection conn;
    if (!conn.open(setting, false))
        return QStringLiteral("无法连接PostgreSQL：%1").arg(conn.errorText());
    const QVariant version = conn.scalar(QStringLiteral("SELECT current_setting('server_version')"));
    if (!version.isValid())
        return conn.errorText();
    // The long reads of the statistics go through libpq itself.
    int rows = 0;
    if (!conn.scan(QStringLiteral("SELECT 1 UNION ALL SELECT 2"), {}, [&rows](const ScanRow &) { ++rows; }) || rows != 2)
        return QStringLiteral("libpq的逐行读取失败：%1").arg(conn.errorText());
    const ConnectionSpec spec = ConnectionSpec::parse(setting);
    *detail = QStringLiteral("%1 上的【%2】，PostgreSQL %3").arg(spec.server, spec.database, version.toString());
    return {};
}

QString z3950Check(const QString &target, QString *detail)
{
    const LibYaz *yaz = libYaz();
    if (!yaz)
        return libYazError();
    if (target.isEmpty()) {
        *detail = QStringLiteral("YAZ已载入；没有连接服务器（用 --z3950 主机:端口/数据库 指定）");
        return {};
    }
    const qsizetype slash = target.indexOf(QLatin1Char('/'));
    const QString address = slash < 0 ? target : target.left(slash);
    const QByteArray database = (slash < 0 ? QStringLiteral("Default") : target.mid(slash + 1)).toUtf8();
    ZOOM_options options = yaz->ZOOM_options_create();
    yaz->ZOOM_options_set(options, "databaseName", database.constData());
    yaz->ZOOM_options_set(options, "timeout", "30");
    // As the copy cataloguing asks: whole CNMARC records.
    yaz->ZOOM_options_set(options, "preferredRecordSyntax", "Unimarc");
    yaz->ZOOM_options_set(options, "elementSetName", "F");
    ZOOM_connection c = yaz->ZOOM_connection_create(options);
    const QByteArray host = address.toUtf8();
    yaz->ZOOM_connection_connect(c, host.constData(), 0);
    QString error;
    const auto failed = [&] {
        if (yaz->ZOOM_connection_errcode(c) == 0)
            return false;
        const char *info = yaz->ZOOM_connection_addinfo(c);
        error = QStringLiteral("%1：%2 %3")
                    .arg(address, QString::fromUtf8(yaz->ZOOM_connection_errmsg(c)), QString::fromUtf8(info ? info : ""))
                    .trimmed();
        return true;
    };
    qint64 hits = 0;
    QByteArray first;
    if (!failed()) {
        ZOOM_query q = yaz->ZOOM_query_create();
        yaz->ZOOM_query_prefix(q, "@attr 1=4 computer");
        ZOOM_resultset r = yaz->ZOOM_connection_search(c, q);
        if (!failed()) {
            hits = qint64(yaz->ZOOM_resultset_size(r));
            if (hits > 0) {
                int length = 0;
                if (ZOOM_record rec = yaz->ZOOM_resultset_record(r, 0))
                    if (const char *raw = yaz->ZOOM_record_get(rec, "raw", &length))
                        first = QByteArray(raw, length);
                if (!failed() && first.isEmpty())
                    error = QStringLiteral("%1：第一条记录取不到").arg(address);
            }
        }
        yaz->ZOOM_resultset_destroy(r);
        yaz->ZOOM_query_destroy(q);
    }
    yaz->ZOOM_connection_destroy(c);
    yaz->ZOOM_options_destroy(options);
    if (!error.isEmpty())
        return QStringLiteral("无法检索 %1").arg(error);
    *detail = QStringLiteral("%1/%2：%3 条命中，第一条 %4 字节").arg(address, QString::fromUtf8(database)).arg(hits).arg(first.size());
    return {};
}

} // namespace

void addSelfCheck(SelfCheck check)
{
    programChecks().append(std::move(check));
}

QString selfTestFolder()
{
    if (!folder())
        folder() = new QTemporaryDir();
    return folder()->path();
}

int runSelfTest(const QStringList &arguments)
{
    const QString pg = optionValue(arguments, QStringLiteral("--pg"));
    const QString z3950 = optionValue(arguments, QStringLiteral("--z3950"));
    QList<SelfCheck> checks = {
        {QStringLiteral("Excel导出 (libxlsxwriter)"), excelCheck},
        {QStringLiteral("PDF打印 (Qt打印, 中文字体)"), pdfCheck},
        {QStringLiteral("内嵌数据库 (Qt SQLite驱动)"), sqliteCheck},
        {QStringLiteral("PostgreSQL连接 (Qt PostgreSQL驱动, libpq)"), [&pg](QString *d) { return postgresCheck(pg, d); }},
        {QStringLiteral("Z39.50检索 (YAZ)"), [&z3950](QString *d) { return z3950Check(z3950, d); }},
    };
    checks += programChecks();
    int failed = 0;
    std::printf("%s\n", qPrintable(QStringLiteral("%1 自检").arg(QCoreApplication::applicationName())));
    for (const SelfCheck &check : checks) {
        QString detail;
        const QString error = check.run(&detail);
        if (!error.isEmpty())
            ++failed;
        std::printf("%s\n", qPrintable(QStringLiteral("%1 %2：%3")
                                           .arg(error.isEmpty() ? QStringLiteral("通过") : QStringLiteral("失败"),
                                                check.name, error.isEmpty() ? detail : error)));
        std::fflush(stdout);
    }
    std::printf("%s\n", qPrintable(failed ? QStringLiteral("%1 项失败").arg(failed) : QStringLiteral("全部通过")));
    delete folder();
    folder() = nullptr;
    return failed ? 1 : 0;
}

} // namespace korvel
