#pragma once
// The reader list's workbook: the stored readers of the list's last query,
// seven columns under the title "读者资料一览表".

#include "common/excel/excelexport.h"
#include "common/excel/sqlrowsource.h"
#include "common/querybuilder.h"

namespace korvel::circulation {

// Card number, name, sex, type, unit, issue date and term, each written as
// text (a card number keeps its leading zeros, dates read yyyy-MM-dd).
ExcelExport readerExportLayout();

// The rows of the workbook, read anew on the connection setting with the
// list's condition and sort list; dates come as dates on either backend,
// a missing date as an empty cell.
class ReaderExportRows : public RowSource {
public:
    ReaderExportRows(const QString &connectionString, const SqlWhere &where, const QString &orderby);
    bool open() override { return m_rows.open(); }
    qint64 count() const override { return m_rows.count(); }
    bool next(QVariantList *row) override;
    QString errorString() const override { return m_rows.errorString(); }

private:
    SqlRowSource m_rows;
};

} // namespace korvel::circulation
