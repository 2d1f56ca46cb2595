#pragma once
#include "common/excel/excelexport.h"

class QWidget;

namespace korvel {

// Where an export goes: a file the user chooses (the save dialog offers
// suggestedName), or the report's title and the day in the user's documents
// folder. Either way the finished workbook is opened with the desktop's
// program for .xlsx files; when none opens it, a message names the file.
struct ExcelTarget {
    bool askUser = false;
    QString suggestedName;  // e.g. "典藏统计表.xlsx"
};

// Runs one export the way every form does: asks for the file when told,
// shows the progress window (WorkingFrm) for the length of the export,
// writes the rows, closes the window, then tells the user what needs
// telling ("没有符合条件的记录！", or the error) and opens the workbook.
// While an export runs, a second one started from its event loop returns
// at once with outcome Failed and no message.
ExportResult exportToExcel(QWidget *parent, const ExcelExport &layout, RowSource &rows,
                           const ExcelTarget &target = {});

} // namespace korvel
