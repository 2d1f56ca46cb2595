#include "common/ui/excel/excelexportrun.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "common/ui/workingfrm.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QDate>
#include <QFileInfo>
#include <QUrl>

namespace korvel {

namespace {
bool g_running = false;

// The file of an export the user did not place: the report's title and the
// day in the user's documents folder ("典藏统计表_20240305.xlsx"), numbered
// when that name is taken ("…(2).xlsx"), so that no earlier export is
// overwritten. Empty with *error when the folder cannot be made.
QString documentsFile(const ExcelExport &layout, const ExcelTarget &target, QString *error)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        *error = QStringLiteral("无法建立文件夹“%1”").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    QString base = layout.title.trimmed();
    if (base.isEmpty())
        base = QFileInfo(target.suggestedName).completeBaseName().trimmed();
    if (base.isEmpty())
        base = QStringLiteral("导出");
    for (QChar &c : base)
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    base += QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QDir dir(folder);
    QString path = dir.filePath(base + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1(%2).xlsx").arg(base).arg(n));
    return path;
}

} // namespace

ExportResult exportToExcel(QWidget *parent, const ExcelExport &layout, RowSource &rows,
                           const ExcelTarget &target)
{
    ExportResult result;
    if (g_running)
        return result;
    const QString title = QStringLiteral("操作提示");

    QString path;
    if (target.askUser) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        path = ui().saveFileName(parent, QStringLiteral("输出到excel"),
                                 QDir(dir).filePath(target.suggestedName),
                                 QStringLiteral("Excel 工作簿 (*.xlsx)"));
        if (path.isEmpty()) {
            result.outcome = ExportOutcome::Cancelled;
            return result;
        }
        if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            path += QLatin1String(".xlsx");
    } else {
        path = documentsFile(layout, target, &result.error);
        if (path.isEmpty()) {
            unexpectedErrorPrompt(result.error, parent);
            return result;
        }
    }

    g_running = true;
    {
        WaitCursor wait;
        WorkingFrm frm(parent);
        frm.start();
        result = ExcelWriter::write(layout, rows, path, &frm);
        frm.finish();
    }
    g_running = false;

    switch (result.outcome) {
    case ExportOutcome::Written:
        if (!ui().openUrl(QUrl::fromLocalFile(path)))
            msgBox(QStringLiteral("无法打开Excel文件，文件已保存为：\n") + QDir::toNativeSeparators(path),
                   MsgButtons::Ok, MsgIcon::Information, title, parent);
        break;
    case ExportOutcome::NoRows:
        msgBox(QStringLiteral("没有符合条件的记录！"), MsgButtons::Ok, MsgIcon::Information, title, parent);
        break;
    case ExportOutcome::NoSource:
    case ExportOutcome::Failed:
        unexpectedErrorPrompt(result.error, parent);
        break;
    case ExportOutcome::Cancelled:
        break;
    }
    return result;
}

} // namespace korvel
