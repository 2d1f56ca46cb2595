#include "cataloguing/labels/spinelabels.h"

#include "common/copystates.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvel::labels {

namespace {

// Copies that get a label: every state but lost and written off.
const QString kLive =
    QStringLiteral(" JOIN sck ON zsk.zskid = sck.zskid AND ") + copystate::heldCondition(QStringLiteral("sck.bookstatus"));

} // namespace

QString SpineLabelSource::base() const
{
    return QStringLiteral("SELECT zsk.classcode, zsk.%1, zsk.fzqfh FROM zsk")
               .arg(m_byAuthor ? QStringLiteral("authorcode") : QStringLiteral("zch"))
           + kLive;
}

LabelQuery SpineLabelSource::byRange(const Dialect &dialect, const QString &first, const QString &last) const
{
    // Barcodes compare as texts, byte by byte, on both databases.
    const QString barcode = dialect.isPostgres() ? QStringLiteral("sck.barcode COLLATE \"C\"")
                                                 : QStringLiteral("sck.barcode");
    return {base() + QStringLiteral(" WHERE %1 BETWEEN ? AND ? ORDER BY %1 ASC").arg(barcode), {first, last}};
}

LabelQuery SpineLabelSource::byCondition(const SqlWhere &where, const QString &orderby) const
{
    LabelQuery q{base(), where.values};
    if (!where.text.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + where.text;
    if (!orderby.isEmpty())
        q.sql += QStringLiteral(" ORDER BY ") + orderby;
    return q;
}

bool SpineLabelSource::read(Connection &shared, const LabelQuery &query, QList<SpineLabel> *labels, QString *error)
{
    QSqlQuery q;
    if (!shared.execStreamed(query.sql, query.values, &q)) {
        if (error)
            *error = shared.errorText();
        return false;
    }
    labels->clear();
    while (q.next())
        labels->append(spineLabel(q.value(0), q.value(1), q.value(2)));
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

QString SpineLabelSource::queryFields() const
{
    return QStringLiteral("sck.sckid,sck.barcode,sck.rollcode,sck.price,sck.bookplace,zsk.ISBN,zsk.classcode,%1,"
                          "zsk.bookname,zsk.author,zsk.lagclass,zsk.edition,zsk.publisher,zsk.pubplace,zsk.pubdate,"
                          "zsk.cataman,zsk.catatime")
        .arg(m_byAuthor ? QStringLiteral("zsk.authorcode") : QStringLiteral("zsk.zch"));
}

QString SpineLabelSource::queryCaptions() const
{
    return QStringLiteral("书册库ID,条码号,卷次,价格,藏址,ISBN,分类号,%1,书名,著者,语种,版本,出版社,出版地,出版日期,编目人,编目日期")
        .arg(m_byAuthor ? QStringLiteral("著者号") : QStringLiteral("种次号"));
}

QString SpineLabelSource::queryTypes() const
{
    return QStringLiteral("数字,字符,字符,数字,字符,字符,字符,%1,字符,字符,字符,字符,字符,字符,字符,字符,日期")
        .arg(m_byAuthor ? QStringLiteral("字符") : QStringLiteral("数字"));
}

int ReprintLabels::barcodeExists(const QString &barcode)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT sckid FROM sck WHERE barcode = ?"), {barcode}, &q)) {
        m_error = m_conn.errorText();
        return -1;
    }
    return q.next() ? 1 : 0;
}

bool ReprintLabels::queueFor(const QStringList &barcodes, QList<QueuedLabel> *queue)
{
    queue->clear();
    const QString sql = QStringLiteral("SELECT zsk.classcode, zsk.zch, zsk.fzqfh FROM zsk") + kLive
                        + QStringLiteral(" WHERE sck.barcode = ?");
    for (const QString &barcode : barcodes) {
        QSqlQuery q;
        if (!m_conn.exec(sql, {barcode}, &q)) {
            m_error = m_conn.errorText();
            return false;
        }
        if (!q.next())
            continue;
        const SpineLabel parts = spineLabel(q.value(0), q.value(1), QVariant());
        queue->append({q.value(0).toString(), parts.dz.toString(), q.value(2).toString()});
    }
    return true;
}

Report spineLabelReport(int perRow)
{
    struct Box { int left, width; };
    Report r;
    r.font = ReportFont{};  // 宋体 9
    ReportFont labelFont;
    labelFont.family = QStringLiteral("黑体");
    labelFont.pointSize = 14.25;
    labelFont.bold = true;
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    if (perRow == 4) {
        r.title = QStringLiteral("编目打印(自定义大小177mm*267mm)");
        // The labels are 9195 twips wide in all; the sheet is 177 mm
        // (10035 twips): equal side margins of 420 twips centre them.
        r.paper = Paper{177, 267, 420, 0, 420, 0};
        r.pageHeader.setHeight(375);
        r.detail.setHeight(1417);
        const Box boxes[4] = {{51, 2097}, {2321, 2100}, {4595, 2100}, {6855, 2100}};
        for (int n = 0; n < 4; ++n) {
            r.detail.field(QStringLiteral("FL%1").arg(n + 1), boxes[n].left, 353, boxes[n].width, 270, QString(), centred)
                .font(labelFont);
            r.detail.field(QStringLiteral("DZ%1").arg(n + 1), boxes[n].left, 623, boxes[n].width, n == 3 ? 255 : 270,
                           QString(), centred)
                .font(labelFont);
        }
    } else {
        r.title = QStringLiteral("编目打印(自定义大小149mm*250mm)");
        // 7950 twips of labels centred on a 149 mm (8447 twips) sheet; the
        // first line of the first row needs a little room above it.
        r.paper = Paper{149, 250, 248, 200, 248, 0};
        r.detail.setHeight(1700);
        const Box boxes[3] = {{0, 2145}, {2445, 2760}, {5205, 2745}};
        for (int n = 0; n < 3; ++n) {
            r.detail.field(QStringLiteral("FL%1").arg(n + 1), boxes[n].left, 0, boxes[n].width, 270, QString(), centred)
                .font(labelFont);
            r.detail.field(QStringLiteral("DZ%1").arg(n + 1), boxes[n].left, 290, boxes[n].width, 270, QString(), centred)
                .font(labelFont);
        }
    }
    return r;
}

} // namespace korvel::labels
