#include "cataloguing/copycat/titleformfill.h"

#include "cataloguing/copycat/zoom/remoterecord.h"
#include "cataloguing/copycat/zoom/renderedrecord.h"
#include "cataloguing/workstation/titlecatalogue.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace korvel {

namespace {

// Positions in TitleCatalogue::titleColumns().
enum Col {
    cZskid, cCataman, cBookname, cClasscode, cZch, cAuthor, cAuthorcode, cIsbn, cPubplace, cPubdate,
    cZtc, cBooks, cEndnote, cCatatime, cEdition, cPublisher, cPages, cAppendix, cBooksauthor,
    cDocclass, cLagclass, cMeasure, cPrice, cFzqfh
};

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QString dateText(const QVariant &v)
{
    const QString t = text(v);
    if (t.isEmpty())
        return t;
    const QDate d = toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : t;
}

QString isoDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Fields 0 to 18 and the entries of a catalogued title, as 复本 shows them.
void putCatalogued(const QVariantList &v, TitleFormFill *fill)
{
    for (int i = cZskid; i <= cBooksauthor; ++i)
        fill->fields[i] = text(v.value(i));
    fill->fields[cCatatime] = dateText(v.value(cCatatime));
    fill->combos[0] = text(v.value(cDocclass));
    fill->combos[1] = text(v.value(cLagclass));
    fill->combos[2] = text(v.value(cMeasure));
    fill->fields[19] = TitleFormFiller::priceText(v.value(cPrice));
    fill->fields[20] = QStringLiteral("1");
    fill->mark = v.value(cFzqfh);
}

// A new title ("N") with every field and the entries 0 to lastCombo
// emptied: "New", the operator, the catalogue date and one copy.
TitleFormFill newTitle(const QString &operatorName, const QDate &serverDate, int lastCombo)
{
    TitleFormFill fill;
    for (int i = 0; i <= 20; ++i)
        fill.fields[i] = QString();
    for (int i = 0; i <= lastCombo; ++i)
        fill.combos[i] = QString();
    fill.fields[0] = QStringLiteral("New");
    fill.fields[1] = operatorName;
    fill.fields[13] = isoDate(serverDate);
    fill.fields[20] = QStringLiteral("1");
    fill.clearMarkText = true;
    fill.doStatus = QStringLiteral("N");
    return fill;
}

} // namespace

QString TitleFormFiller::priceText(const QVariant &price)
{
    if (price.isNull() || !price.isValid())
        return QString();
    bool ok = false;
    const double value = price.toString().trimmed().toDouble(&ok);
    if (!ok)
        return price.toString();
    QString t = QString::number(value, 'f', 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

QString TitleFormFiller::remotePrice(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    for (qsizetype from = 0; from < text.size(); ++from) {
        const QString rest = text.mid(from);
        if (number.match(rest).hasMatch())
            return priceText(rest.trimmed());
    }
    return QStringLiteral("0");
}

namespace {

// The document type a remote record is given: "图书", when the library's
// list holds it.
QString remoteDocumentType(const QStringList &documentTypes)
{
    const QString book = QStringLiteral("图书");
    return documentTypes.contains(book) ? book : QString();
}

} // namespace

TitleFormFill TitleFormFiller::fromMarc21(const zoom::Marc21Values &v, const QString &operatorName,
                                          const QDate &serverDate, const QStringList &documentTypes)
{
    TitleFormFill fill = newTitle(operatorName, serverDate, 2);
    const std::pair<int, const QString *> fields[] = {
        {2, &v.title},     {3, &v.classcode}, {5, &v.author}, {7, &v.isbn},    {8, &v.pubplace},
        {9, &v.pubdate},   {10, &v.subject},  {11, &v.series}, {12, &v.note},  {14, &v.edition},
        {15, &v.publisher}, {16, &v.pages},   {17, &v.appendix}};
    for (const auto &[field, value] : fields)
        fill.fields[field] = *value;
    fill.combos[0] = remoteDocumentType(documentTypes);
    fill.combos[1] = v.language;
    fill.combos[2] = v.size;
    fill.fields[19] = remotePrice(v.price);
    return fill;
}

TitleFormFill TitleFormFiller::fromRemote(const QString &record, const QString &operatorName,
                                          const QDate &serverDate, const QStringList &documentTypes)
{
    // The copy location Combo2(3) is kept.
    TitleFormFill fill = newTitle(operatorName, serverDate, 2);
    const auto subfield = [&record](const char *key) {
        try {
            return zoom::GetMarcSubfield(record, QString::fromLatin1(key));
        } catch (const zoom::MarcRecordError &) {
            return QString();
        }
    };
    const struct {
        int field;
        const char *key;
    } fields[] = {{2, "200a"},  {3, "690a"},  {5, "200f"},  {7, "010a"},  {8, "210a"},
                  {9, "210d"},  {10, "606a"}, {11, "225a"}, {12, "300a"}, {14, "205a"},
                  {15, "210c"}, {16, "215a"}, {17, "215e"}, {18, "225f"}};
    for (const auto &f : fields)
        fill.fields[f.field] = subfield(f.key);
    fill.combos[1] = subfield("101a");
    fill.combos[2] = subfield("215d");
    fill.combos[0] = remoteDocumentType(documentTypes);
    fill.fields[19] = remotePrice(subfield("010d"));
    return fill;
}

TitleFormFill TitleFormFiller::blank(bool byTitle, const QString &searchText, const QString &operatorName,
                                     const QDate &serverDate)
{
    TitleFormFill fill = newTitle(operatorName, serverDate, 3);
    fill.fields[byTitle ? 2 : 7] = searchText;
    return fill;
}

TitleFormFiller::Result TitleFormFiller::readCatalogued(int id, QVariantList *values)
{
    m_error.clear();
    TitleCatalogue catalogue(m_conn);
    if (catalogue.readTitle(id, values))
        return Result::Filled;
    m_error = catalogue.errorText();
    return m_error.isEmpty() ? Result::NotFound : Result::Failed;
}

TitleFormFiller::Result TitleFormFiller::forCopies(int id, TitleFormFill *fill)
{
    QVariantList v;
    const Result r = readCatalogued(id, &v);
    if (r != Result::Filled)
        return r;
    *fill = TitleFormFill();
    putCatalogued(v, fill);
    fill->doStatus = QStringLiteral("C");
    fill->nowZskid = v.value(cZskid).toInt();
    return r;
}

TitleFormFiller::Result TitleFormFiller::forVolume(int id, const QString &operatorName, TitleFormFill *fill)
{
    QVariantList v;
    const Result r = readCatalogued(id, &v);
    if (r != Result::Filled)
        return r;
    *fill = TitleFormFill();
    putCatalogued(v, fill);
    fill->fields[0] = QStringLiteral("New");
    fill->fields[1] = operatorName;
    fill->doStatus = QStringLiteral("W");
    fill->nowZskid = 0;
    return r;
}

TitleFormFiller::Result TitleFormFiller::fromLocal(int source, int id, const QString &operatorName,
                                                   const QDate &serverDate, TitleFormFill *fill)
{
    m_error.clear();
    // One row of: bookname, classcode, author, isbn, pubplace, pubdate, ztc,
    // books, edition, publisher, pages, appendix, booksauthor, docclass,
    // measure, price.
    QVariantList row;
    if (source == 0) {
        QVariantList v;
        const Result r = readCatalogued(id, &v);
        if (r != Result::Filled)
            return r;
        for (int c : {cBookname, cClasscode, cAuthor, cIsbn, cPubplace, cPubdate, cZtc, cBooks, cEdition,
                      cPublisher, cPages, cAppendix, cBooksauthor, cDocclass, cMeasure, cPrice})
            row << v.value(c);
    } else {
        QSqlQuery q;
        if (!m_conn.exec(QStringLiteral("SELECT bookname, classcode, author, isbn, pubplace, pubdate, ztc, books,"
                                        " edition, publisher, pages, appendix, booksauthor, docclass, measure,"
                                        " price FROM taolutable WHERE zskid = ?"),
                         {id}, &q)) {
            m_error = m_conn.errorText();
            return Result::Failed;
        }
        if (!q.next())
            return Result::NotFound;
        for (int i = 0; i < 16; ++i)
            row << q.value(i);
    }
    *fill = TitleFormFill();
    const int targets[13] = {2, 3, 5, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18};
    for (int i = 0; i < 13; ++i)
        fill->fields[targets[i]] = text(row.value(i));
    fill->fields[0] = QStringLiteral("New");
    fill->fields[1] = operatorName;
    fill->fields[4] = QString();
    fill->fields[6] = QString();
    fill->fields[12] = QString();
    fill->fields[13] = isoDate(serverDate);
    fill->combos[0] = text(row.value(13));
    fill->combos[1] = QString();
    fill->combos[2] = text(row.value(14));
    fill->fields[19] = priceText(row.value(15));
    fill->fields[20] = QStringLiteral("1");
    fill->clearMarkText = true;
    fill->doStatus = QStringLiteral("N");
    return Result::Filled;
}

} // namespace korvel
