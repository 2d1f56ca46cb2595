#include "cataloguing/workstation/titlelimits.h"

#include "common/isbn.h"
#include "common/schema.h"
#include "common/textcheck.h"

namespace korvel {

namespace {

struct FieldInfo {
    int limit;
    const char *caption;
    const char *column;
};

// txtZSK(0) to txtZSK(20).
const FieldInfo kFields[TitleEntry::FieldCount] = {
    {0, "控制号", nullptr},       {0, "编目人", "cataman"},     {50, "正题名", "bookname"},
    {10, "分类号", "classcode"},  {0, "种次号", nullptr},       {30, "著者", "author"},
    {5, "著者号", "authorcode"},  {kIsbnBoxLength, "ISBN", "isbn"}, {10, "出版地", "pubplace"},
    {10, "出版日期", "pubdate"},  {50, "主题词", "ztc"},        {50, "丛书名", "books"},
    {50, "附注", "endnote"},      {0, "编目日期", nullptr},     {20, "版本", "edition"},
    {30, "出版者", "publisher"},  {5, "页数", nullptr},         {50, "附件", "appendix"},
    {30, "丛书著者", "booksauthor"}, {10, "价格", nullptr},     {5, "册数", nullptr},
};

std::optional<StoredTextProblem> check(const QString &caption, const QString &table, const QString &column,
                                       const QString &value)
{
    if (hasControlCharacters(value))
        return StoredTextProblem{controlCharacterMessage(caption)};
    const int width = columnWidth(table, column);
    if (width > 0 && value.size() > width)
        return StoredTextProblem{tooLongMessage(caption, width, int(value.size()))};
    return std::nullopt;
}

} // namespace

int titleFieldLimit(int field)
{
    return field >= 0 && field < TitleEntry::FieldCount ? kFields[field].limit : 0;
}

QString titleFieldCaption(int field)
{
    return field >= 0 && field < TitleEntry::FieldCount ? QString::fromUtf8(kFields[field].caption) : QString();
}

QString titleFieldColumn(int field)
{
    return field >= 0 && field < TitleEntry::FieldCount && kFields[field].column
               ? QString::fromLatin1(kFields[field].column)
               : QString();
}

std::optional<StoredTextProblem> storedTextProblem(const TitleEntry &entry)
{
    const QString zsk = QStringLiteral("zsk");
    for (int i = 0; i < TitleEntry::FieldCount; ++i) {
        const QString column = titleFieldColumn(i);
        // Fields stored as numbers or dates are read strictly by their own
        // checks; only control characters could pass those unseen.
        const QString value = entry.fields[i].trimmed();
        auto p = column.isEmpty() ? (hasControlCharacters(value)
                                         ? std::optional<StoredTextProblem>{{controlCharacterMessage(titleFieldCaption(i))}}
                                         : std::nullopt)
                                  : check(titleFieldCaption(i), zsk, column, value);
        if (p) {
            p->field = i;
            return p;
        }
    }
    const struct { const char *caption; const char *column; const QString &value; } codes[] = {
        {"文献类型", "docclass", entry.docclass}, {"语种", "lagclass", entry.lagclass},
        {"尺寸", "measure", entry.measure},       {"辅助区分号", "fzqfh", entry.mark},
    };
    for (const auto &c : codes)
        if (auto p = check(QString::fromUtf8(c.caption), zsk, QString::fromLatin1(c.column), c.value.trimmed()))
            return p;
    const QString sck = QStringLiteral("sck");
    for (int r = 0; r < entry.copies.size(); ++r) {
        const CopyRow &row = entry.copies.at(r);
        const struct { int column; const char *caption; const char *name; QString value; } cells[] = {
            {1, "条形码", "barcode", row.barcode.trimmed()}, {2, "卷次", "rollcode", row.volume},
            {3, "价格", "price", row.price},                 {4, "藏址", "bookplace", row.location},
            {5, "可借否", "borrowstatus", row.lendable},     {6, "状态", "bookstatus", row.status},
        };
        for (const auto &cell : cells) {
            const QString caption = QStringLiteral("第%1册的%2").arg(r + 1).arg(QString::fromUtf8(cell.caption));
            if (auto p = check(caption, sck, QString::fromLatin1(cell.name), cell.value)) {
                p->row = r;
                p->column = cell.column;
                return p;
            }
        }
    }
    return std::nullopt;
}

} // namespace korvel
