#pragma once
#include <QString>

namespace korvel {

// The states of a copy (sck.bookstatus) and of its lending (sck.borrowstatus).
namespace copystate {

inline const QString kOnShelf = QStringLiteral("库本");
inline const QString kLent = QStringLiteral("借出");
inline const QString kReference = QStringLiteral("典藏");
inline const QString kLost = QStringLiteral("丢失");
inline const QString kWrittenOff = QStringLiteral("注销");

// borrowstatus: 1 the copy may be lent and is not on loan, 0 it may not be
// lent (on loan, reference only, lost or written off).
constexpr int kLendable = 1;
constexpr int kNotLendable = 0;

// "<column> <> '丢失' AND <column> <> '注销'": the copies the library still
// holds, for a WHERE or JOIN condition (column is e.g. "sck.bookstatus").
QString heldCondition(const QString &column);

} // namespace copystate

// The states of a reservation (yyk.orderstatus): waiting for a copy, or a
// copy held for the reader (with the copy's barcode and the hold's end).
namespace holdstate {
constexpr int kWaiting = 0;
constexpr int kHeld = 1;
} // namespace holdstate

} // namespace korvel
