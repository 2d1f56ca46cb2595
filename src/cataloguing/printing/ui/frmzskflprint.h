#pragma once
#include "cataloguing/printing/classstatistics.h"

#include <QList>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace korvel {

// The printed page of holdings by class (frmZSKflPrint), A4 portrait: the
// title, the three figures, the grid of the statistics rows, the share of
// each of the 23 classes in the copies in stock, and the print date. Drawn
// at the page form's places (twips from the page's top left).
struct FrmZSKflPrint {
    QString title;        // library name + "馆藏分类统计报表"
    QString books;        // copies in stock as shown, + "册"
    QString readers;      // readers as shown, + "位"
    QString rate;         // the rate as shown
    qint64 inStock = 0;   // the total the shares are taken of
    QList<ClassHoldingsRow> rows;
    QString printedAt;    // yyyy-MM-dd hh:mm:ss

    // The grid's header captions, and the texts of one row's cells (the
    // amounts as "12,345.60"); the window's grid shows the same.
    static QStringList headers();
    static QStringList cells(const ClassHoldingsRow &row);
    // The fixed captions of the 23 shares ("A类" … "Z类", "其它").
    static QStringList classCaptions();
    // The share text of caption n: rows[n]'s copies of inStock.
    QString share(int n) const;

    static void setPage(QPagedPaintDevice &device);
    void paint(QPainter &painter) const;
};

} // namespace korvel
