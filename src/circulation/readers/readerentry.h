#pragma once
// What the reader dialog's boxes accept, and its check before saving,
// without widgets: dates and numbers as typed, the default and the
// shortcut of a card's term, and the ordered checks with their messages.

#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel::circulation {

// A date typed year-month-day ("2003-01-01", "2003-1-1"; separators "-",
// "/" or "."), the year in one to four digits; nothing for any other text
// or for a day the calendar does not have. A year of fewer than four
// digits is still read (as that year), so that the check can tell a short
// year apart from no date at all.
std::optional<QDate> readerDate(const QString &text);
// True when the date text's year has four digits (readerDate() read it).
bool hasFullYear(const QString &text);

// A whole number typed into a count box: optional sign and digits, blanks
// at either end ignored, within a 32-bit column. "5abc", "1,000", "1e3",
// "2.5" and "" are refused.
std::optional<int> readerCount(const QString &text);
// An amount typed into a fine box ("0.1", "2"), as Money::parse reads it
// after the blanks at either end are removed.
std::optional<Money> readerAmount(const QString &text);
// A stored amount as the rules boxes show it: no trailing zeros ("0.1",
// "2", "-0.25").
QString plainAmount(Money amount);

// The term a new card gets: the same day a year after the issue date (a
// card issued on 29 February runs to 28 February). As the dialog writes
// it: year, month and day without leading zeros ("2009-3-5").
QDate defaultTerm(const QDate &issued);
QString defaultTermText(const QDate &issued);

// The term box's shortcut: a number greater than 0 and at most 5, typed
// into the box, is a term of that many years (rounded, halves to the even
// number) after base. Nothing when the text is anything else.
std::optional<QDate> termFromYears(const QString &text, const QDate &base);

// Dates as the dialog shows them.
QString readerDateText(const QDate &d); // "yyyy-MM-dd"

// The texts the check before saving looks at.
struct ReaderEntryTexts {
    QString card;      // 读者证号
    QString name;      // 姓名
    QString quota;     // 可借册数
    QString type;      // 读者类型
    QString unit;      // 单位名称
    bool unitListEmpty = false; // the unit box's list has no entries
    QString issued;    // 办证日期
    QString term;      // 有效期限
    QString state;     // 有效状态
    QStringList rules; // the ten rule boxes: 可借天数 … 理科类可借册数
};

// Where the focus goes after a refusal.
enum class EntryFocus { Stay, Card, Name, Unit, Issued, Term, Rule };

// The outcome of the check: step 0 when everything may be saved;
// otherwise the step that refused, with its message box and the box to
// focus (rule: the index into ReaderEntryTexts::rules). The check also
// corrects the state and fills an empty quota (in the texts it was given),
// even when a later step refuses.
struct EntryCheck {
    int step = 0;
    QString message;
    QString title;          // empty: the program's title
    bool exclamation = false; // the exclamation icon, else information
    EntryFocus focus = EntryFocus::Stay;
    int rule = -1;
    bool passed() const { return step == 0; }
};

// The checks before saving, in order, on `today` (the server's date).
// The duplicate card number (adding only) is the caller's last step.
EntryCheck checkReaderEntry(ReaderEntryTexts &texts, const QDate &today);

// The messages of the reader dialog and its save.
namespace readermsg {
inline QString promptTitle() { return QStringLiteral("操作提示"); }
inline QString noCard() { return QStringLiteral("请正确输入读者号"); }
inline QString noName() { return QStringLiteral("请输入读者姓名"); }
inline QString noType() { return QStringLiteral("读者类型没有定义！请添加读者类型！"); }
inline QString noUnits() { return QStringLiteral("目前没有可用的读者单位，请先定义读者单位"); }
inline QString noUnit() { return QStringLiteral("请输入读者单位"); }
inline QString badIssued() { return QStringLiteral("请正确输入登记日期(例如:2003-01-01)"); }
inline QString badTerm() { return QStringLiteral("请正确输入有效期限(例如:2003-01-01)"); }
inline QString shortYear() { return QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"); }
inline QString badRule() { return QStringLiteral("读者流通参数应该为数值！请重新设定！"); }
inline QString duplicateOnCheck() { return QStringLiteral("读者号重复"); }
inline QString missingRules() { return QStringLiteral("有一些必须的参数没有设置，请检查并继续设置！"); }
inline QString duplicateOnSave() { return QStringLiteral("该读者证号已经存在，请重新输入！"); }
inline QString addFailed() { return QStringLiteral("读者增加失败！请检查后重新操作！详细资料如下："); }
inline QString editFailed() { return QStringLiteral("读者修改失败！请检查后重新操作！详细资料如下："); }
// A reader another desk deleted or renumbered since it was read.
inline QString gone(const QString &readercode) { return QStringLiteral("读者证号【%1】在读者库中不存在。").arg(readercode); }
} // namespace readermsg

} // namespace korvel::circulation
