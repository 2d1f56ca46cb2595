#include "cataloguing/codetables/codetablepages.h"
#include "common/codetables.h"
#include "common/database.h"
#include "common/rowdelete.h"

#include <QSqlQuery>
#include <optional>

namespace korvel {

namespace {

struct PageEntry {
    CodePage page;
    std::optional<CodeKind> kind; // the shared code-table kind of a one-field page
};

const QList<PageEntry> &pages()
{
    static const QList<PageEntry> all = [] {
        QList<PageEntry> p;
        CodePage wxlx;
        wxlx.doType = QStringLiteral("WXLX");
        wxlx.option = QStringLiteral("文献类型");
        wxlx.table = QStringLiteral("wxlx");
        wxlx.idColumn = QStringLiteral("wxlxid");
        wxlx.listColumns[0] = QStringLiteral("wxlxid");
        wxlx.listColumns[1] = QStringLiteral("docclass");
        wxlx.headers[0] = QStringLiteral("ID号");
        wxlx.headers[1] = QStringLiteral("文献类型");
        wxlx.order = QStringLiteral("wxlxid");
        wxlx.dialog = QStringLiteral("AddWxlxFrm");
        wxlx.caption = QStringLiteral("文献类型");
        wxlx.labels = {QStringLiteral("文献类型：")};
        wxlx.fieldColumns = {QStringLiteral("docclass")};
        wxlx.lengths = {10};
        wxlx.emptyMessages = {QString()};
        wxlx.duplicateMessage = QStringLiteral("该文献类型已经存在，取消该操作。");
        p.append({wxlx, CodeKind::DocumentType});

        CodePage flh;
        flh.doType = QStringLiteral("FLH");
        flh.option = QStringLiteral("分 类 号");
        flh.table = QStringLiteral("flh");
        flh.idColumn = QStringLiteral("flhid");
        flh.listColumns[0] = QStringLiteral("classcode");
        flh.listColumns[1] = QStringLiteral("classname");
        flh.headers[0] = QStringLiteral("分类号");
        flh.headers[1] = QStringLiteral("分类描述");
        flh.order = QStringLiteral("classcode");
        flh.dialog = QStringLiteral("AddFlhFrm");
        flh.caption = QStringLiteral("增加分类号");
        flh.labels = {QStringLiteral("分 类 号："), QStringLiteral("分 类 名：")};
        flh.fieldColumns = {QStringLiteral("classcode"), QStringLiteral("classname")};
        flh.lengths = {10, 50};
        flh.emptyMessages = {QStringLiteral("无效分类号，取消该操作。"), QStringLiteral("无效分类名，取消该操作。")};
        flh.duplicateMessage = QStringLiteral("该分类号已经存在，取消该操作。");
        p.append({flh, std::nullopt});

        CodePage zzh;
        zzh.doType = QStringLiteral("ZZH");
        zzh.option = QStringLiteral("作 者 号");
        zzh.table = QStringLiteral("zzh");
        zzh.idColumn = QStringLiteral("zzhid");
        zzh.listColumns[0] = QStringLiteral("zzhm");
        zzh.listColumns[1] = QStringLiteral("zzxs");
        zzh.headers[0] = QStringLiteral("著者号");
        zzh.headers[1] = QStringLiteral("著者姓氏");
        zzh.order = QStringLiteral("zzhm");
        zzh.dialog = QStringLiteral("AddZzhFrm");
        zzh.caption = QStringLiteral("著者号定义");
        zzh.labels = {QStringLiteral("作者姓氏："), QStringLiteral("著 者 号：")};
        zzh.fieldColumns = {QStringLiteral("zzxs"), QStringLiteral("zzhm")};
        zzh.lengths = {8, 3};
        zzh.emptyMessages = {QStringLiteral("无效作者姓氏，取消该操作。"), QStringLiteral("无效著者号，取消该操作。")};
        zzh.duplicateMessage = QStringLiteral("该著者号已经存在，取消该操作。");
        p.append({zzh, std::nullopt});

        CodePage czk;
        czk.doType = QStringLiteral("CZK");
        czk.option = QStringLiteral("馆藏地址");
        czk.table = QStringLiteral("czk");
        czk.idColumn = QStringLiteral("czkid");
        czk.listColumns[0] = QStringLiteral("czkid");
        czk.listColumns[1] = QStringLiteral("bookplace");
        czk.headers[0] = QStringLiteral("ID号");
        czk.headers[1] = QStringLiteral("藏    址");
        czk.order = QStringLiteral("czkid");
        czk.dialog = QStringLiteral("AddCzkFrm");
        // The location dialog carries the document-type caption.
        czk.caption = QStringLiteral("文献类型");
        czk.labels = {QStringLiteral("馆藏地址：")};
        czk.fieldColumns = {QStringLiteral("bookplace")};
        czk.lengths = {50};
        czk.emptyMessages = {QString()};
        czk.duplicateMessage = QStringLiteral("该馆藏地址已经存在，取消该操作。");
        p.append({czk, CodeKind::Location});
        return p;
    }();
    return all;
}

const PageEntry &entry(int index)
{
    return pages().at(index >= 0 && index < CodeTablePages::kPages ? index : 0);
}

} // namespace

const CodePage &CodeTablePages::page(int index) { return entry(index).page; }

int CodeTablePages::indexOf(const QString &doType)
{
    for (int i = 0; i < kPages; ++i)
        if (page(i).doType.compare(doType, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool CodeTablePages::list(int index, QList<CodeRow> *rows)
{
    const CodePage &p = page(index);
    rows->clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5, %1")
                         .arg(p.idColumn, p.listColumns[0], p.listColumns[1], p.table, p.order),
                     {}, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next()) {
        CodeRow r;
        r.id = q.value(0).toInt();
        r.cells[0] = q.value(1).toString();
        r.cells[1] = q.value(2).toString();
        rows->append(r);
    }
    return true;
}

CodeTablePages::Outcome CodeTablePages::add(int index, const QStringList &fields, CodeRow *row, int *emptyField)
{
    const PageEntry &e = entry(index);
    const CodePage &p = e.page;
    m_error.clear();
    QStringList values;
    for (int i = 0; i < p.fieldCount(); ++i) {
        values << fields.value(i).trimmed();
        if (values.last().isEmpty()) {
            if (emptyField)
                *emptyField = i;
            return Outcome::EmptyField;
        }
    }

    int id = 0;
    if (e.kind) {
        // A one-field page is a shared code-table kind.
        CodeTables tables(m_conn);
        const bool there = tables.exists(*e.kind, values.first());
        if (!tables.errorText().isEmpty()) {
            m_error = tables.errorText();
            return Outcome::Failed;
        }
        if (there)
            return Outcome::Duplicate;
        if (!tables.add(*e.kind, values.first(), &id)) {
            m_error = tables.errorText();
            return Outcome::Failed;
        }
    } else {
        // A row is a duplicate only when every field matches.
        QStringList conditions, marks;
        QVariantList bound;
        for (int i = 0; i < p.fieldCount(); ++i) {
            conditions << p.fieldColumns.at(i) + QStringLiteral(" = ?");
            marks << QStringLiteral("?");
            bound << values.at(i);
        }
        QSqlQuery q;
        if (!m_conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                             .arg(p.idColumn, p.table, conditions.join(QStringLiteral(" AND "))),
                         bound, &q)) {
            m_error = m_conn.errorText();
            return Outcome::Failed;
        }
        if (q.next())
            return Outcome::Duplicate;
        QSqlQuery ins;
        if (!m_conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                             .arg(p.table, p.fieldColumns.join(QStringLiteral(", ")),
                                  marks.join(QStringLiteral(", ")), p.idColumn),
                         bound, &ins)
            || !ins.next()) {
            m_error = m_conn.errorText();
            return Outcome::Failed;
        }
        id = ins.value(0).toInt();
    }

    if (row) {
        row->id = id;
        for (int c = 0; c < 2; ++c) {
            const QString &column = p.listColumns[c];
            row->cells[c] = column == p.idColumn ? QString::number(id) : values.value(int(p.fieldColumns.indexOf(column)));
        }
    }
    return Outcome::Added;
}

std::optional<DeletedRows> CodeTablePages::remove(int index, const QList<int> &ids)
{
    const CodePage &p = page(index);
    m_error.clear();
    return deleteRowsById(m_conn, p.table, p.idColumn, ids, &m_error);
}

} // namespace korvel
