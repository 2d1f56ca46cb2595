#include "circulation/readers/readerexport.h"
#include "circulation/readers/readerlist.h"
#include "common/dialect.h"

namespace korvel::circulation {

ExcelExport readerExportLayout()
{
    ExcelExport e;
    e.title = QStringLiteral("读者资料一览表");
    e.columns = {{QStringLiteral("读者证号"), 15}, {QStringLiteral("姓名"), 15}, {QStringLiteral("性别"), 7},
                 {QStringLiteral("读者类型"), 10}, {QStringLiteral("读者单位"), 20},
                 {QStringLiteral("办证日期"), 12}, {QStringLiteral("有效期限"), 12}};
    for (ExcelColumn &c : e.columns)
        c.kind = ExcelColumn::Kind::Text;
    return e;
}

ReaderExportRows::ReaderExportRows(const QString &connectionString, const SqlWhere &where, const QString &orderby)
    : m_rows(connectionString, ReaderList::printStatement(where.text, orderby), where.values)
{
}

bool ReaderExportRows::next(QVariantList *row)
{
    if (!m_rows.next(row))
        return false;
    for (int i = 5; i < 7 && i < row->size(); ++i) {
        const QDate d = toDate(row->at(i));
        (*row)[i] = d.isValid() ? QVariant(d) : QVariant();
    }
    return true;
}

} // namespace korvel::circulation
