#pragma once
// The loan rules of the reader types (jycs, one row per type): the list,
// the checks of the rules dialog, its save with the push into the readers
// of the type, and the printed list.

#include "circulation/readers/readerstore.h"
#include "common/report/report.h"
#include "common/report/reportdata.h"
#include "common/rowdelete.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::circulation {

// The dialog's eleven number boxes, Text1(0) to Text1(10), in this order.
enum LoanRuleBox {
    DayCountBox, BookCountBox, FineBox, DefileBox, LostBox, ReCountBox, ReDayBox, OrderDayBox, OrderCountBox,
    ACountBox, BCountBox, LoanRuleBoxCount
};

// True when a rule box may be left holding this text: empty, or a number
// its column holds exactly (counts as 32-bit whole numbers, the three fines
// as amounts of at most two decimals), sign allowed.
bool loanRuleBoxAccepts(int box, const QString &text);

// The eleven box texts and the two flags read as rules; nothing when a box
// is empty or refused, *badBox then being the first such box.
std::optional<LoanRules> readLoanRules(const QStringList &boxes, bool ifcanre, bool wuzheng, int *badBox);

// The eleven numbers of stored rules as the boxes show them.
QStringList loanRuleBoxTexts(const LoanRuleTexts &rules);

// One row of the list: the type and its rules as shown.
struct LoanRuleRow {
    QString readerclass;
    LoanRuleTexts rules;
};

// The outcome of a save.
struct LoanRuleSave {
    enum Kind { Saved, Duplicate, Missing, Failed } kind = Saved;
    QString error; // Failed: the database's description
    bool ok() const { return kind == Saved; }
};

// Reads and writes jycs on an open connection. A reader type enters every
// statement without the blanks at its ends.
class LoanRuleStore {
public:
    explicit LoanRuleStore(Connection &conn) : m_conn(conn) {}

    // Every rules row, in the order they were added; empty on failure
    // (errorText()).
    QList<LoanRuleRow> list();
    // The reader types that may get rules: the distinct names of dzlx.
    QStringList readerTypes();
    // The type's rules; nothing when it has none or the read failed.
    std::optional<LoanRuleTexts> load(const QString &type);
    // 1 when the type has a rules row, 0 when not, -1 on failure.
    int hasRules(const QString &type);
    // 1 when a reader (dzk) has the type, 0 when none, -1 on failure.
    int hasReaders(const QString &type);

    // Writes the rules of a type in one transaction: a new row (adding;
    // Duplicate when the type has one) or the type's existing row
    // (Missing when there is none, and then nothing is pushed). With push,
    // every reader of the type gets the thirteen rule columns; their
    // counters, card state and term stay.
    LoanRuleSave save(bool adding, const QString &type, const LoanRules &rules, bool push);

    // Deletes the rules rows of these types in one transaction
    // (deleteRows): all or none; nothing on failure.
    std::optional<DeletedRows> remove(const QStringList &types);

    QString errorText() const { return m_error; }

private:
    int count(const QString &sql, const QString &type);
    LoanRuleSave failed();

    Connection &m_conn;
    QString m_error;
};

// The printed list of the rules (A4 landscape), and its rows from the list.
Report ltcsPrint();
ReportData ltcsPrintData(const QList<LoanRuleRow> &rows);

// The messages of the rules list and dialog.
namespace rulemsg {
inline QString promptTitle() { return QStringLiteral("操作提示"); }
inline QString badNumber() { return QStringLiteral("无效数字格式，取消该操作。"); }
inline QString noType() { return QStringLiteral("无效读者类型，取消该操作。"); }
inline QString exists(const QString &type)
{
    return QStringLiteral("已经存在'") + type + QStringLiteral("'的参数设定，取消该操作。");
}
inline QString missing(const QString &type)
{
    return QStringLiteral("不存在'") + type + QStringLiteral("'的参数设定，取消该操作。");
}
inline QString badBox() { return QStringLiteral("无效数字类型，取消该操作。"); }
inline QString askPush()
{
    return QStringLiteral("读者库中已经存在该种类型的读者！\r\n是否使其按新设置的参数进行流通？(Y/N)");
}
inline QString saveFailed() { return QStringLiteral("流通参数保存失败！详细资料如下："); }
inline QString askDelete() { return QStringLiteral("是否确定删除所选的读者类型的参数？"); }
inline QString deleteFailed() { return QStringLiteral("流通参数删除失败！详细资料如下："); }
inline QString nothingToPrint() { return QStringLiteral("没有可以打印的信息！"); }
inline QString paperHint()
{
    return QStringLiteral("请将打印机设置为【A4--横向(宽行)打印】\r\n设置正确后再进行打印！");
}
} // namespace rulemsg

} // namespace korvel::circulation
