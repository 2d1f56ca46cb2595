#pragma once
// The holiday calendar: the periods the library is closed, kept as the
// rows of global with type 'holiday'. Each row's code is exactly 21
// characters, "yyyy-mm-dd yyyy-mm-dd" (first day, blank, last day), which
// the due-date computation reads by position; memo is the period's name.

#include "common/rowdelete.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::circulation {

// The code of a period: "2003-01-05 2003-01-10".
QString holidayCode(const QDate &first, const QDate &last);
// The two days of a code (characters 1 to 10 and 12 to 21); nothing when
// the code does not hold two readable dates in that form.
std::optional<QPair<QDate, QDate>> holidayDays(const QString &code);

// The stored periods as date pairs (first day, last day), in the order of
// their codes, that is by first day. Nothing when the read fails or a row's
// code does not hold two readable dates (*error says which).
std::optional<QList<QPair<QDate, QDate>>> holidayPeriods(Connection &conn, QString *error = nullptr);

// One period as the list shows it.
struct HolidayRow {
    QString name;
    QString code;
    // The list's period cell: first day + "  至  " + last day.
    QString periodText() const;
};

// The outcome of a change.
struct HolidayChange {
    enum Kind { Done, Duplicate, Failed } kind = Done;
    QString error;
    bool ok() const { return kind == Done; }
};

// Reads and writes the periods on an open connection. Names are compared
// exactly and stored as given (the dialog trims them).
class HolidayStore {
public:
    explicit HolidayStore(Connection &conn) : m_conn(conn) {}

    // Every period ordered by code; empty on failure (errorText()).
    QList<HolidayRow> list();
    // 1 when a period has the name, 0 when none, -1 on failure.
    int nameTaken(const QString &name);
    // Adds a period; Duplicate when a period has the name.
    HolidayChange add(const QString &name, const QDate &first, const QDate &last);
    // Rewrites the period named oldName; Duplicate when the name changes to
    // one another period has.
    HolidayChange update(const QString &oldName, const QString &name, const QDate &first, const QDate &last);
    // Deletes the periods with these names in one transaction (deleteRows):
    // all or none; nothing on failure.
    std::optional<DeletedRows> remove(const QStringList &names);

    QString errorText() const { return m_error; }

private:
    HolidayChange failed();

    Connection &m_conn;
    QString m_error;
};

// The dialog's boxes before a save.
enum class HolidayFocus { None, Name, First, Last };

struct HolidayCheck {
    QString message;          // empty when the boxes may be saved
    bool exclamation = false; // the exclamation icon, else information
    HolidayFocus focus = HolidayFocus::None;
    QDate first, last;        // the days read, when passed
    bool passed() const { return message.isEmpty(); }
};

// The checks before a save, in order: the name, each date (readable, then
// with a four-digit year), then the first day not after the last.
HolidayCheck checkHoliday(const QString &name, const QString &firstText, const QString &lastText);

namespace holidaymsg {
inline QString promptTitle() { return QStringLiteral("操作提示"); }
inline QString askDelete() { return QStringLiteral("是否确定删除所选的假期管理？"); }
inline QString nameTaken(const QString &name)
{
    return QStringLiteral("假期名称‘") + name + QStringLiteral("’已经存在。");
}
inline QString noName() { return QStringLiteral("无效假期名称，取消该操作。"); }
inline QString badDate() { return QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"); }
inline QString shortYear() { return QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"); }
inline QString reversed() { return QStringLiteral("假期开始时间不能大于结束时间。"); }
inline QString saveFailed() { return QStringLiteral("假期保存失败！详细资料如下："); }
inline QString deleteFailed() { return QStringLiteral("假期删除失败！详细资料如下："); }
// A period deleted or renamed at another desk since it was read.
inline QString gone(const QString &name) { return QStringLiteral("假期‘") + name + QStringLiteral("’已经不存在。"); }
} // namespace holidaymsg

} // namespace korvel::circulation
