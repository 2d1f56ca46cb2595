#include "recordfiles/taoluimport.h"
#include "common/database.h"
#include "common/marc/iso2709.h"
#include "common/marc/marcfilereader.h"
#include "common/marc/marctext.h"

#include <QVariantList>
#include <cstring>

namespace korvel::recordfiles {

namespace {

constexpr QChar kDelimiter(0x1F);

struct Cut {
    const char *column;
    int width;
};
// isbn keeps up to the column's 20 characters, enough for a hyphenated
// ISBN-13, so that an ISBN search finds it.
constexpr Cut kCuts[] = {{"bookname", 50}, {"author", 30},    {"edition", 20},     {"isbn", 20},
                         {"pubplace", 10}, {"publisher", 30}, {"pubdate", 10},     {"classcode", 10},
                         {"books", 50},    {"booksauthor", 30}, {"measure", 10},   {"ztc", 50},
                         {"appendix", 50}, {"lagclass", 10}};

void fillOnce(QString &column, const QString &value, int width)
{
    if (column.isEmpty())
        column = value.left(width);
}

// The first run of digits in value; nullopt when there is none.
std::optional<QStringView> digitRun(QStringView value, qsizetype *end = nullptr)
{
    qsizetype i = 0;
    while (i < value.size() && !(value[i] >= u'0' && value[i] <= u'9'))
        ++i;
    if (i == value.size())
        return std::nullopt;
    qsizetype j = i;
    while (j < value.size() && value[j] >= u'0' && value[j] <= u'9')
        ++j;
    if (end)
        *end = j;
    return value.sliced(i, j - i);
}

int pagesOf(QStringView value)
{
    const auto run = digitRun(value);
    if (!run)
        return 0;
    bool ok = false;
    const qlonglong n = run->toLongLong(&ok);
    return ok && n <= 32767 ? int(n) : 0;
}

// The first amount of a price text: its digit run and, after a point, up to
// two decimals.
Money priceOf(QStringView value)
{
    qsizetype end = 0;
    const auto run = digitRun(value, &end);
    if (!run)
        return {};
    QString amount = run->toString();
    if (end + 1 < value.size() && value[end] == u'.' && value[end + 1] >= u'0' && value[end + 1] <= u'9') {
        amount += u'.';
        amount += value[end + 1];
        if (end + 2 < value.size() && value[end + 2] >= u'0' && value[end + 2] <= u'9')
            amount += value[end + 2];
    }
    return Money::parse(amount).value_or(Money());
}

} // namespace

int taoluCut(const char *column)
{
    for (const Cut &c : kCuts)
        if (std::strcmp(c.column, column) == 0)
            return c.width;
    return 0;
}

QString docClassOf(char code)
{
    switch (code) {
    case 'a': return QStringLiteral("文字资料印刷品");
    case 'b': return QStringLiteral("文字资料手稿");
    case 'c': return QStringLiteral("乐谱印刷品");
    case 'd': return QStringLiteral("乐谱手稿");
    case 'e': return QStringLiteral("测绘资料印刷品");
    case 'f': return QStringLiteral("测绘资料手稿");
    case 'g': return QStringLiteral("放映和视频资料");
    case 'i': return QStringLiteral("非音乐性录音资料");
    case 'j': return QStringLiteral("音乐性录音资料");
    case 'k': return QStringLiteral("二维图形");
    case 'l': return QStringLiteral("计算机存储介质");
    case 'm': return QStringLiteral("多媒体");
    case 'r': return QStringLiteral("三维制品和教具");
    case 'u': return QStringLiteral("拓片");
    case 'v': return QStringLiteral("善本书");
    default: return {};
    }
}

std::optional<TaoluRow> taoluRowOf(QByteArrayView record)
{
    TaoluRow row;
    const marc::Encoding encoding = marc::recordEncoding(record);
    const auto ok = marc::forEachField(record, [&row, encoding](const marc::FieldBytes &field) {
        static constexpr struct {
            const char *name;
            int tag;
        } kMapped[] = {{"010", 10}, {"101", 101}, {"200", 200}, {"205", 205}, {"210", 210},
                       {"215", 215}, {"225", 225}, {"606", 606}, {"690", 690}};
        int tag = 0;
        for (const auto &m : kMapped)
            if (field.tag == QByteArrayView(m.name))
                tag = m.tag;
        if (!tag || field.data.isEmpty())
            return true;
        const bool firstAOnly = tag == 101 || tag == 205 || tag == 606 || tag == 690;
        const QString text = marc::decodeText(field.data, encoding);
        qsizetype at = text.indexOf(kDelimiter);
        while (at >= 0 && at + 1 < text.size()) {
            const QChar code = text[at + 1];
            const qsizetype next = text.indexOf(kDelimiter, at + 1);
            const QString value = next < 0 ? text.mid(at + 2, text.size() - 1 - (at + 2))
                                            : text.mid(at + 2, next - (at + 2));
            const char c = code.unicode() < 128 ? char(code.unicode()) : 0;
            switch (tag) {
            case 10:
                if (c == 'a') fillOnce(row.isbn, value, 20);
                else if (c == 'd') row.price = priceOf(value);
                break;
            case 101: if (c == 'a') fillOnce(row.lagclass, value, 10); break;
            case 200:
                if (c == 'a') fillOnce(row.bookname, value, 50);
                else if (c == 'f') fillOnce(row.author, value, 30);
                break;
            case 205: if (c == 'a') fillOnce(row.edition, value, 20); break;
            case 210:
                if (c == 'a') fillOnce(row.pubplace, value, 10);
                else if (c == 'c') fillOnce(row.publisher, value, 30);
                else if (c == 'd') fillOnce(row.pubdate, value, 10);
                break;
            case 215:
                if (c == 'a') row.pages = pagesOf(value);
                else if (c == 'd') fillOnce(row.measure, value, 10);
                else if (c == 'e') fillOnce(row.appendix, value, 50);
                break;
            case 225:
                if (c == 'a') fillOnce(row.books, value, 50);
                else if (c == 'f') fillOnce(row.booksauthor, value, 30);
                break;
            case 606: if (c == 'a') fillOnce(row.ztc, value, 50); break;
            case 690: if (c == 'a') fillOnce(row.classcode, value, 10); break;
            }
            if (firstAOnly && c == 'a')
                break;
            at = next;
        }
        return true;
    });
    if (!ok)
        return std::nullopt;
    if (record.size() > 6)
        row.docclass = docClassOf(record[6]);
    row.marc = marc::decodeText(record, encoding);
    return row;
}

const QString &TaoluStore::insertStatement()
{
    static const QString sql = QStringLiteral(
        "INSERT INTO taoluTable (bookname, author, edition, isbn, pubplace, publisher, pubdate, pages, "
        "classcode, books, booksauthor, measure, docclass, ztc, appendix, lagclass, price, marc) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

TaoluStore::Outcome TaoluStore::importRecord(QByteArrayView record, QString *reason)
{
    if (record.isEmpty())
        return Outcome::Empty;
    const auto row = taoluRowOf(record);
    if (!row)
        return Outcome::BadDirectory;
    if (marc::recordFormat(record) == marc::Format::Marc21) {
        if (reason)
            *reason = QStringLiteral("这是MARC 21格式的记录，套录库只收CNMARC记录，没有导入");
        return Outcome::NotCnmarc;
    }
    const QVariantList values{row->bookname, row->author,   row->edition,     row->isbn,    row->pubplace,
                              row->publisher, row->pubdate, row->pages,       row->classcode, row->books,
                              row->booksauthor, row->measure, row->docclass, row->ztc,     row->appendix,
                              row->lagclass, row->price.param(), row->marc};
    if (!m_conn.exec(insertStatement(), values)) {
        if (reason)
            *reason = m_conn.errorText();
        return Outcome::InsertFailed;
    }
    return Outcome::Stored;
}

} // namespace korvel::recordfiles
