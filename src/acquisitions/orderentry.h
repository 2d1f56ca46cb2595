#pragma once
#include "acquisitions/orderrecord.h"
#include "common/codetables.h"
#include "common/querybuilder.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

class Connection;

namespace acquisitions {

// The order form's boxes: 0 to 17 feed orderColumns(), 18 shows the batch.
inline constexpr int kOrderBoxes = 18;
inline constexpr int kBatchBox = 18;
inline constexpr int kSupplierBox = 0;
inline constexpr int kTitleBox = 1;
inline constexpr int kIsbnBox = 4;
inline constexpr int kPublisherBox = 5;
inline constexpr int kPlaceBox = 6;
inline constexpr int kClassBox = 11;
inline constexpr int kMethodBox = 15;

// "无效数字格式，取消该操作。"
QString invalidNumberText();

// What a number box (页码, 估价, 预定册数) shows once it is left: a whole
// number for 页码 and 预定册数 (digits only, within 32 bits), an amount of
// at most two decimals as "0.00" for 估价. nullopt when the text is none.
std::optional<QString> numberBoxText(int box, const QString &text);

// The order date as the save reads it: a date whose four-digit year comes
// first ("2003-1-5", "2003/01/05"). *message gets "请输入正确的日期格式(例如:2003-01-01)"
// for a text that is no date, "请输入完整的日期格式!(例如:2003-01-01)" for a
// date that does not begin with its year ("1/5/2003").
std::optional<QDate> parseOrderDate(const QString &text, QString *message);

// The save's check of the boxes 0 to 17 (texts as the boxes hold them).
struct OrderValidation {
    bool ok = false;
    int box = -1;             // the box to focus when refused
    QString message;
    bool errorIcon = true;    // false: the information icon
    OrderValues values;       // the typed values when ok
};
OrderValidation validateOrder(const QStringList &texts);

// The code list a box's text must belong to (开本, 文献类型, 作品语种,
// 采购方式), nothing for the other boxes, and the question when it does not:
// "图书尺寸：‘…’不存在，是否添加。" and so on.
std::optional<CodeKind> boxCodeKind(int box);
QString missingCodeQuestion(CodeKind kind, const QString &text);

// A publisher of cbk by the prefix of a hyphenated ISBN.
struct PublisherPlace {
    QString place;
    QString publisher;
};

// The statements of the order form, on the form's connection. Failures
// answer false / nullopt / 0 with errorText() set.
class OrderStore {
public:
    explicit OrderStore(Connection &conn) : m_conn(conn) {}

    // The navigation set: the ids of "cgk" + where, ascending.
    std::optional<QList<qint64>> ids(const SqlWhere &where);
    // The ids of the open and received orders (after a new order is saved).
    std::optional<QList<qint64>> openIds();

    // The texts of boxes 0 to 18 of an order: the order date as yyyy-mm-dd,
    // the price as "0.00", empty for Null. An empty list when the order is
    // gone.
    std::optional<QStringList> readOrder(qint64 id);

    // A new order (see acquisitions::insertOrder); its id or 0.
    qint64 insert(const OrderValues &values, const QString &operatorName);
    // Writes the changed boxes into the order (Null for an empty one); no
    // statement when none changed. False when the order is gone.
    bool update(qint64 id, const QList<int> &changedBoxes, const OrderValues &values);

    // Whether cggys holds the supplier.
    std::optional<bool> supplierExists(const QString &name);
    // Whether the code list holds the text, and adding it.
    std::optional<bool> codeExists(CodeKind kind, const QString &text);
    bool addCode(CodeKind kind, const QString &text);
    // The publisher of the ISBN's group and publisher parts (the text
    // before its second "-"); nothing when the ISBN has no such prefix or
    // cbk does not know it.
    std::optional<PublisherPlace> publisherOfIsbn(const QString &isbn);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

// The group and publisher parts of a hyphenated ISBN ("7-5004" of
// "7-5004-1234-7"); empty without two hyphens.
QString isbnPrefix(const QString &isbn);

} // namespace acquisitions
} // namespace korvel
