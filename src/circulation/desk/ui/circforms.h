#pragma once
#include "common/ui/formregistry.h"

#include <QString>

namespace korvel {

// The forms of the circulation program that its main window and its loan
// desk open but that live in other folders (readers, loan rules, fines,
// statistics, monthly reports, reservations). Each registers itself here
// by its objectName, usually from the program's start; an entry whose form
// is not registered is disabled.
//
// What the entries pass as arg: "MadddzlxFrm" 0 the reader types, 1 the
// reader units; "FKmangerFrm" 0, a fine entered by hand (mode "A"), 1 the
// loan desk's overdue return (mode "E", see OverdueReturn); every other
// form 0. "printYuYueOk" and "clearLapsedHolds" are the two commands
// of the reservation notices and clearing: their factories do the work and
// make no form, or make the dialog that the command shows modally.
FormRegistry &circForms();

// What the loan desk reads back from the no-card reader picker
// "frmWuZhengJieShu" after its modal show: the chosen reader's card number,
// "" when none was chosen.
class ReaderPick {
public:
    virtual ~ReaderPick() = default;
    virtual QString publicReaderCode() const = 0;
};

// The fine form as the loan desk's overdue return uses it: made with arg 1,
// given the barcode before it is shown (it reads the loan and computes the
// fine), shown modally, then asked whether it saved, which means that the
// fine and the whole return are written.
class OverdueReturn {
public:
    virtual ~OverdueReturn() = default;
    virtual void openForReturn(const QString &barcode) = 0;
    virtual bool saved() const = 0;
};

} // namespace korvel
