#pragma once
#include "common/querybuilder.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::acquisitions {

// The received order lines (status 1 and 2) as the acceptance browser
// "验收查询浏览" lists them, and the detail "验收明细资料" that corrects one.
class AcceptanceStore {
public:
    explicit AcceptanceStore(Connection &conn) : m_conn(conn) {}

    // The browser's fixed condition and the order it opens with.
    static QString fixtureWhere() { return QStringLiteral(" Where (status=1 or status=2)"); }
    static QString initialOrder() { return QStringLiteral(" Order By batch ASC"); }
    // "cgkID|书   名|著 者|卷次版本|价 格|册 数|批 号|采购来源|验收日期".
    static QStringList headers();

    // The lines of a WHERE text in the order of orderBy, 9 cells each: the
    // price as "0.00", the receiving date as yyyy/mm/dd, NULL as "".
    std::optional<QList<QStringList>> list(const SqlWhere &where, const QString &orderBy);

    // The detail's 13 fields in order (书名 作者 出版者 ISBN 征订号 页码 文献类型
    // 语种 出版日期 册数 价格 版本 尺寸), their columns and typed limits (0 none).
    static constexpr int kFields = 13;
    static constexpr int kIsbn = 3, kPublisher = 2, kPages = 5, kDocClass = 6, kLanguage = 7, kCopies = 9,
                         kPrice = 10;
    static QString fieldName(int field);
    static int fieldLimit(int field);

    // One line: the 13 field texts (the price as "0.00"), and the order
    // date, receiving date (yyyy-mm-dd), receiver, batch and supplier.
    struct Line {
        QStringList fields;
        QString ordered, received, receiver, batch, supplier;
    };
    // Nothing inside when the line is gone; nullopt when the read failed.
    std::optional<std::optional<Line>> read(qint64 id);

    // Writes the given fields (texts as typed; empty writes NULL; 页码 and
    // 册数 as whole numbers, 价格 as an amount) in field order. The number
    // of lines changed (0: the line is gone), -1 on failure. Texts that are
    // no number are refused before any statement (errorText names them).
    int update(qint64 id, const QList<int> &fields, const QStringList &texts);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

// The text a number field (页码, 册数, 价格) shows once left: a 32-bit whole
// number for 页码 and 册数, an amount as "0.00" for 价格; nullopt for a text
// that is none.
std::optional<QString> acceptanceNumberText(int field, const QString &text);

// The save's check: the first field that refuses it and its message
// ("图书采购'书  名'不能为空，取消该操作。", the empty 册数 and 价格, or
// "无效数字格式，取消该操作。" for a number field holding no number, or
// tooLongMessage for a text longer than its cgk column); -1 when the fields
// may be saved.
int validateAcceptance(const QStringList &fields, QString *message);

} // namespace korvel::acquisitions
