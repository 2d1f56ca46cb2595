#pragma once
#include <QList>
#include <QString>

namespace korvel {

// The fields of the sort-order dialog (书名, 著者, ISBN, 分类号, 出版社,
// 入库日期) and the order text of a title list: a comma list of column
// names, every key ascending.
struct SortOrder {
    struct Field {
        QString column;
        QString caption;
    };
    // The six fields in the dialog's order.
    static const QList<Field> &fields();
    // The fields of an order text, in its order: each piece, trimmed, names
    // a column exactly; pieces that name none are skipped.
    static QList<int> parse(const QString &order);
    // The order text of fields (indexes into fields()), joined by ",".
    static QString build(const QList<int> &chosen);
};

} // namespace korvel
