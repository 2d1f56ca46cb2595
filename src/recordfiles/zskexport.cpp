#include "recordfiles/zskexport.h"
#include "common/database.h"
#include "common/marc/iso2709.h"
#include "common/marc/textrecord.h"

namespace korvel::recordfiles {

namespace {

QString padded(qint64 n, int width)
{
    const QString digits = QString::number(n);
    return digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
}

// The subfields of the present values, in order; a stray separator becomes
// a blank, so it can neither end the field early nor cost the title its
// record.
QList<std::pair<char, QString>> present(std::initializer_list<std::pair<char, const QString *>> values)
{
    QList<std::pair<char, QString>> subs;
    for (const auto &[code, value] : values)
        if (!value->isEmpty())
            subs.append({code, marc::separatorsAsBlanks(*value)});
    return subs;
}

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString Geshi1(qint64 n)
{
    return padded(n, 4);
}

QString Geshi2(qint64 n)
{
    return padded(n, 5);
}

QByteArray buildZskRecord(const ZskTitle &t, QString *error)
{
    marc::TextRecord r;
    r.leader = QStringLiteral("00000nam  2200000   450 ");
    r.addControlField("001", QStringLiteral("vorek") + Geshi2(t.zskid));
    if (!t.isbn.isEmpty())
        r.addField("010", present({{'a', &t.isbn}}));
    if (!t.lagclass.isEmpty())
        r.addField("101", present({{'a', &t.lagclass}}));
    if (!t.bookname.isEmpty())
        r.addField("200", present({{'a', &t.bookname}, {'f', &t.author}}), QStringLiteral("1 "));
    // The publisher stands only beside a place or a date.
    if (!t.pubplace.isEmpty() || !t.pubdate.isEmpty())
        r.addField("210", present({{'a', &t.pubplace}, {'c', &t.publisher}, {'d', &t.pubdate}}));
    // The size stands only beside pages or accompanying material.
    if (t.pages || !t.appendix.isEmpty()) {
        const QString pages = t.pages ? QString::number(*t.pages) : QString();
        r.addField("215", present({{'a', &pages}, {'e', &t.appendix}, {'d', &t.measure}}));
    }
    if (!t.books.isEmpty())
        r.addField("225", present({{'a', &t.books}, {'f', &t.booksauthor}}), QStringLiteral("1 "));
    if (!t.ztc.isEmpty())
        r.addField("606", present({{'a', &t.ztc}}), QStringLiteral("0 "));
    if (!t.classcode.isEmpty())
        r.addField("690", present({{'a', &t.classcode}}));
    return marc::writeRecord(marc::encodeRecord(r), error);
}

bool ZskTitleReader::read(qint64 zskid, ZskTitle *t, QString *error)
{
    error->clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("select zskid,ISBN,bookname,author,classcode,publisher,bookcount,edition,"
                                    "pubplace,pubdate,pages,appendix,books,booksauthor,measure,ztc,lagclass "
                                    "from zsk where zskid=?"),
                     {zskid}, &q)) {
        *error = m_conn.errorText();
        return false;
    }
    if (!q.next())
        return false;
    *t = ZskTitle();
    t->zskid = q.value(0).toLongLong();
    t->isbn = textOf(q.value(1));
    t->bookname = textOf(q.value(2));
    t->author = textOf(q.value(3));
    t->classcode = textOf(q.value(4));
    t->publisher = textOf(q.value(5));
    t->edition = textOf(q.value(7));
    t->pubplace = textOf(q.value(8));
    t->pubdate = textOf(q.value(9));
    if (!q.value(10).isNull())
        t->pages = q.value(10).toLongLong();
    t->appendix = textOf(q.value(11));
    t->books = textOf(q.value(12));
    t->booksauthor = textOf(q.value(13));
    t->measure = textOf(q.value(14));
    t->ztc = textOf(q.value(15));
    t->lagclass = textOf(q.value(16));
    return true;
}

bool ZskExportRun::create(const QString &path)
{
    m_written = 0;
    m_skipped.clear();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool ZskExportRun::exportTitle(ZskTitleReader &reader, qint64 zskid)
{
    ZskTitle title;
    QString why;
    if (!reader.read(zskid, &title, &why)) {
        m_skipped << QStringLiteral("%1 %2").arg(zskid).arg(why.isEmpty() ? QStringLiteral("不存在") : why);
        return true;
    }
    const QByteArray record = buildZskRecord(title, &why);
    if (record.isEmpty()) {
        m_skipped << QStringLiteral("%1 %2").arg(zskid).arg(why);
        return true;
    }
    if (m_file.write(record + "\r\n") != record.size() + 2) {
        m_error = m_file.errorString();
        return false;
    }
    ++m_written;
    return true;
}

bool ZskExportRun::close()
{
    const bool flushed = m_file.flush();
    if (!flushed)
        m_error = m_file.errorString();
    m_file.close();
    return flushed;
}

} // namespace korvel::recordfiles
