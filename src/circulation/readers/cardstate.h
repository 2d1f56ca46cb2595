#pragma once
// The automatic switch of a reader card between 有效 and 超期.
//
// A card is valid through its term day and expired from the next day; the
// comparison is by date, never by date and time or by text, so the reader
// list, the reader dialog and the loan desk agree on a card's last day.
// 挂失 and 无效 never change by themselves.

#include <QDate>
#include <QString>

namespace korvel::circulation {

inline QString cardValid() { return QStringLiteral("有效"); }
inline QString cardExpired() { return QStringLiteral("超期"); }
inline QString cardLost() { return QStringLiteral("挂失"); }
inline QString cardWithdrawn() { return QStringLiteral("无效"); }

// The state a card with `state` and `term` has on `today`. A missing or
// unreadable term leaves the state as it is.
QString cardStateOn(const QString &state, const QDate &term, const QDate &today);

} // namespace korvel::circulation
