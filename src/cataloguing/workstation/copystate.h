#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korvel {

class Connection;

// The state of a copy as the copy grid shows and offers it.
class CopyState {
public:
    // The lendable column's text for a stored borrowstatus: "是" for a true
    // value (1, true, "TRUE" in any case), "否" for anything else, Null included.
    static QString lendableText(const QVariant &borrowstatus);
    // The borrowstatus a save stores for the lendable column's text: 1 for
    // "是", 0 for any other text.
    static int borrowStatus(const QString &lendable);

    // The pick-list choices of the lendable and status columns, in order.
    static QStringList lendableChoices();  // "是", "否"
    static QStringList statusChoices();    // "库本", "典藏", "借出", "丢失"

    // Of the given barcodes, those whose copy is on loan (a row in jhsk) or
    // held for a reservation (yyk.barcode), in the order given, each once.
    // Such copies must not be deleted. Returns false with *error set when
    // the tables cannot be read.
    static bool busyBarcodes(Connection &conn, const QStringList &barcodes, QStringList *busy,
                             QString *error);

    // "条形码为 A1、A2 的书册正在借出或已被预约保留，不能删除。"
    static QString busyMessage(const QStringList &busy);
};

} // namespace korvel
