#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

// The statements of the title details window (书目详细资料-书册信息) that
// SearchDesk and RecDesk each open from their title lists: one title of
// zsk and every copy of it, as shown.
namespace titledetails {

// One title's fields as shown.
struct Title {
    // 0 the call number (see CallNumber), then ISBN, 正题名, 著者, 出版者,
    // 出版地, 出版日期, 文献类型, 语种, 版本, 开本, 页数.
    QStringList labels;
    QString bookname;
    QString bookcount;  // the copies as catalogued (zsk.bookcount)
};

// One copy as shown; lost and written-off copies included.
struct Copy {
    QString barcode, rollcode, bookplace, price, bookstatus;
    QString borrowable;  // "是" when the borrow flag is 1, else "否"
    QString dueDate;     // yyyy/mm/dd of the loan matched (see DueDates), else empty
};

// How the first label spells the call number.
enum class CallNumber {
    WithMark,             // classcode + "/" + zch + fzqfh (SearchDesk)
    ClassAndBookNumber,   // classcode + "/" + zch, no mark (RecDesk)
};

// Which copies are matched with a loan for their due date.
enum class DueDates {
    LiveCopies,  // copies neither lost nor written off (SearchDesk)
    AnyCopy,     // every copy with a loan row (RecDesk)
};

// The title; *found false when there is none. False with *error when the
// statement fails.
bool readTitle(Connection &conn, qint64 zskid, CallNumber callNumber, Title *title, bool *found, QString *error);
// Every copy of the title in the order they were added.
bool readCopies(Connection &conn, qint64 zskid, DueDates dueDates, QList<Copy> *copies, QString *error);

} // namespace titledetails
} // namespace korvel
