#pragma once
#include "cataloguing/workstation/titleentry.h"

#include <QString>
#include <optional>

namespace korvel {

class Connection;

// A refusal of the entry checks: the message to show and where the focus
// goes (a title field, or a copy row and column of the grid).
struct EntryProblem {
    enum class Icon { Information, Warning };
    QString message;
    Icon icon = Icon::Warning;
    int field = -1;      // txtZSK index that gets the focus, or -1
    int row = -1;        // copy row (0-based) that becomes current, or -1
    int column = -1;     // grid column with it
};

// The checks of a title before it is saved, and the book-number check that
// leaving the book number and the edit save share.
class FieldChecks {
public:
    // The checks that must pass before any save, in order: the title, the
    // class (put in capitals), the pages (one leading and one trailing
    // character that are not digits dropped, as in 共123页; then a whole
    // number), the copy count (a whole number above 0), the book number
    // when filled (a whole number), and every copy row's barcode, price and
    // state — a copy is never set to or from "借出" here: only the loan desk
    // lends and returns. May change the class and pages of *entry. Nothing
    // when the entry passes.
    static std::optional<EntryProblem> validateTitle(TitleEntry *entry);

    // The message for a catalogue date that cannot be stored: "" when it is
    // a date; the first message for an empty text or no date; the second
    // when the year is not given in four digits.
    static QString dateMessage(const QString &text);

    // The page count as validateTitle() keeps it, or nothing when it is not
    // a number. An empty text gives "0".
    static std::optional<QString> pagesText(const QString &text);

    // The copy count after leaving its field: the whole number at the start
    // of the text ("3册" gives 3), 0 when it starts with none.
    static int leadingCount(const QString &text);
};

// Whether a book number needs the cataloguer's confirmation.
class BookNumberCheck {
public:
    enum class Question {
        None,
        AboveHighest, // "该种次号大于系统自动生成的最大种次号！…"
        InUse,        // "此种次号在系统中已经存在！…"
    };

    // The question for book number `number` in class `classCode` (trimmed,
    // in capitals) for the stored title `titleId`. None for a title not
    // stored (0) and for a class without titles. A number above the class's
    // highest + `slack` asks AboveHighest (slack 1 while typing, 0 in the
    // edit save); the highest up to highest + slack asks nothing. A number
    // below the highest asks InUse when another title of the class has it,
    // unless it is the title's stored number. Nothing when a read failed
    // (see errorText()).
    std::optional<Question> evaluate(Connection &conn, const QString &classCode, int number, int titleId,
                                     int slack);

    // The question's text, lines joined by CR LF.
    static QString questionText(Question q);

    QString errorText() const { return m_error; }

private:
    QString m_error;
};

} // namespace korvel
