#include "common/ui/excel/excelexportrun.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "common/ui/workingfrm.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace korvel {

namespace {
bool g_running = false;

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
        QTemporaryFile tmp(QDir::tempPath() + QStringLiteral("/korvel-XXXXXX.xlsx"));
        tmp.setAutoRemove(false);
        if (!tmp.open()) {
            result.error = QStringLiteral("无法建立临时文件：%1").arg(tmp.errorString());
            unexpectedError(result.error, parent);
            return result;
        }
        path = tmp.fileName();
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
        ui().openUrl(QUrl::fromLocalFile(path));
        break;
    case ExportOutcome::NoRows:
        msgBox(QStringLiteral("没有符合条件的记录！"), MsgButtons::Ok, MsgIcon::Information, title, parent);
        break;
    case ExportOutcome::NoSource:
    case ExportOutcome::Failed:
        unexpectedError(result.error, parent);
        break;
    case ExportOutcome::Cancelled:
        break;
    }
    if (result.outcome != ExportOutcome::Written && !target.askUser)
        QFile::remove(path);  // the reserved temporary name
    return result;
}

} // namespace korvel
