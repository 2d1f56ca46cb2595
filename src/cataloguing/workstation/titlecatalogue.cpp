#include "cataloguing/workstation/titlecatalogue.h"

#include "cataloguing/workstation/copystate.h"
#include "cataloguing/workstation/titlestatements.h"
#include "common/copystates.h"
#include "common/database.h"

namespace korvel {

namespace {
const QString kShownCopies = copystate::heldCondition(QStringLiteral("sck.bookstatus"));

QString moneyText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    return QString::number(v.toDouble(), 'f', 2);
}
} // namespace

std::optional<int> TitleCatalogue::idFor(Request request, int nowId, int findId, bool *ok)
{
    m_error.clear();
    QString sql;
    QVariantList values;
    switch (request) {
    case First:
        sql = QStringLiteral("SELECT MIN(zskid) FROM zsk");
        break;
    case Previous:
        sql = QStringLiteral("SELECT MAX(zskid) FROM zsk WHERE zskid < ?");
        values << nowId;
        break;
    case Next:
        sql = QStringLiteral("SELECT MIN(zskid) FROM zsk WHERE zskid > ?");
        values << nowId;
        break;
    case Last:
    case Newest:
        sql = QStringLiteral("SELECT MAX(zskid) FROM zsk");
        break;
    case Find:
        sql = QStringLiteral("SELECT zskid FROM zsk WHERE zskid = ?");
        values << findId;
        break;
    }
    QSqlQuery q;
    *ok = m_conn.exec(sql, values, &q);
    if (!*ok) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toInt();
}

QStringList TitleCatalogue::titleColumns()
{
    return {QStringLiteral("zskid"),    QStringLiteral("cataman"),   QStringLiteral("bookname"),
            QStringLiteral("classcode"), QStringLiteral("zch"),      QStringLiteral("author"),
            QStringLiteral("authorcode"), QStringLiteral("isbn"),    QStringLiteral("pubplace"),
            QStringLiteral("pubdate"),  QStringLiteral("ztc"),       QStringLiteral("books"),
            QStringLiteral("endnote"),  QStringLiteral("catatime"),  QStringLiteral("edition"),
            QStringLiteral("publisher"), QStringLiteral("pages"),    QStringLiteral("appendix"),
            QStringLiteral("booksauthor"), QStringLiteral("docclass"), QStringLiteral("lagclass"),
            QStringLiteral("measure"),  QStringLiteral("price"),     QStringLiteral("fzqfh")};
}

bool TitleCatalogue::readTitle(int id, QVariantList *values)
{
    m_error.clear();
    values->clear();
    QStringList cols = titleColumns();
    for (QString &c : cols)
        c = (c == QLatin1String("price") ? QStringLiteral("sck.") : QStringLiteral("zsk.")) + c;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM zsk LEFT JOIN sck ON zsk.zskid = sck.zskid AND %2"
                                    " WHERE zsk.zskid = ? ORDER BY sck.barcode")
                         .arg(cols.join(QLatin1Char(',')), kShownCopies),
                     {id}, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    if (!q.next())
        return false;
    for (int i = 0; i < cols.size(); ++i)
        *values << q.value(i);
    return true;
}

bool TitleCatalogue::readCopies(int id, QList<CopyRow> *copies)
{
    m_error.clear();
    copies->clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT barcode, rollcode, price, bookplace, borrowstatus, bookstatus, sckid"
                                    " FROM sck WHERE %1 AND zskid = ? ORDER BY barcode")
                         .arg(kShownCopies),
                     {id}, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next()) {
        CopyRow r;
        r.barcode = q.value(0).toString();
        r.volume = q.value(1).toString();
        r.price = moneyText(q.value(2));
        r.location = q.value(3).toString();
        r.lendable = CopyState::lendableText(q.value(4));
        r.status = q.value(5).toString();
        r.copyId = q.value(6).toString();
        *copies << r;
    }
    return true;
}

bool TitleCatalogue::copyIdsOf(const QStringList &barcodes, QHash<QString, QString> *copyIds)
{
    m_error.clear();
    copyIds->clear();
    // In slices, well below the bound-value limits of both databases.
    constexpr int kSlice = 500;
    for (int from = 0; from < barcodes.size(); from += kSlice) {
        QVariantList values;
        for (const QString &b : barcodes.mid(from, kSlice))
            values << b.trimmed();
        const QString marks = QStringLiteral("?,").repeated(int(values.size())).chopped(1);
        QSqlQuery q;
        if (!m_conn.exec(QStringLiteral("SELECT barcode, sckid FROM sck WHERE barcode IN (%1)").arg(marks), values,
                         &q)) {
            m_error = m_conn.errorText();
            return false;
        }
        while (q.next())
            copyIds->insert(q.value(0).toString(), q.value(1).toString());
    }
    return true;
}

TitleCatalogue::Deleted TitleCatalogue::deleteUnlessBusy(const QString &where, const QVariantList &values,
                                                         int titleId, bool withTitle, QStringList *busy)
{
    m_error.clear();
    busy->clear();
    Transaction tx(m_conn);
    if (!tx.started()) {
        m_error = m_conn.errorText();
        return Deleted::Failed;
    }
    // The title row is locked before its copies are read (see lockTitle).
    bool stored = false;
    if (!TitleStatements::lockTitle(m_conn, titleId, &stored, &m_error))
        return Deleted::Failed;
    // The copies are locked as they are read: a loan of one of them at
    // another desk (which takes its copy's row first) either ends before
    // the check below, which then finds it, or waits and finds the copy gone.
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT barcode FROM sck WHERE %1 ORDER BY barcode%2").arg(where, m_conn.dialect().rowLock()),
                     values, &q)) {
        m_error = m_conn.errorText();
        return Deleted::Failed;
    }
    QStringList barcodes;
    while (q.next())
        barcodes << q.value(0).toString();
    if (!CopyState::busyBarcodes(m_conn, barcodes, busy, &m_error))
        return Deleted::Failed;
    if (!busy->isEmpty())
        return Deleted::Busy;
    if (!m_conn.exec(QStringLiteral("DELETE FROM sck WHERE %1").arg(where), values)
        || (withTitle && !m_conn.exec(QStringLiteral("DELETE FROM zsk WHERE zskid = ?"), {titleId}))
        || !tx.commit()) {
        m_error = m_conn.errorText();
        return Deleted::Failed;
    }
    return Deleted::Yes;
}

TitleCatalogue::Deleted TitleCatalogue::deleteTitle(int id, QStringList *busy)
{
    return deleteUnlessBusy(QStringLiteral("zskid = ?"), {id}, id, true, busy);
}

TitleCatalogue::Deleted TitleCatalogue::deleteCopies(int titleId, const QList<int> &copyIds, QStringList *busy)
{
    if (copyIds.isEmpty()) {
        m_error.clear();
        busy->clear();
        return Deleted::Yes;
    }
    QVariantList values{titleId};
    for (int copyId : copyIds)
        values << copyId;
    const QString marks = QStringLiteral("?,").repeated(int(copyIds.size())).chopped(1);
    return deleteUnlessBusy(QStringLiteral("zskid = ? AND sckid IN (%1)").arg(marks), values, titleId, false, busy);
}

QString TitleCatalogue::cardStatement(const QString &condition)
{
    return QStringLiteral(
        "SELECT zsk.bookname AS 书名, zsk.author AS 著者, zsk.edition AS 版本, zsk.pubplace AS 出版地,"
        " zsk.publisher AS 出版者, zsk.pubdate AS 出版日期, zsk.pages AS 页数, zsk.appendix AS 附件,"
        " zsk.classcode AS 分类号, zsk.authorcode AS 著者号, zsk.books AS 丛书名, zsk.booksauthor AS 丛书著者,"
        " zsk.endnote AS 附注, zsk.docclass AS 文献类型, zsk.measure AS 尺寸, zsk.isbn AS \"ISBN\","
        " zsk.zch AS 种次号, zsk.ztc AS 主题词, zsk.lagclass AS 语种, sck.rollcode AS 卷次, sck.price AS 单价"
        " FROM zsk JOIN sck ON zsk.zskid = sck.zskid AND %1 WHERE %2"
        " ORDER BY zsk.zskid, sck.barcode").arg(kShownCopies, condition);
}

bool TitleCatalogue::readCardRow(int id, QSqlQuery *query)
{
    m_error.clear();
    const QString sql = cardStatement(QStringLiteral("zsk.zskid = ?"));
    if (!m_conn.exec(sql, {id}, query)) {
        m_error = m_conn.errorText();
        return false;
    }
    return query->next();
}

} // namespace korvel
