#pragma once
#include "common/ui/formregistry.h"

#include <QString>

namespace korvel {

// The forms of SerialDesk's main window that live outside its own folder
// or come later (the browsers); registered from the program's start. An
// entry whose form is not registered stays disabled.
FormRegistry &serialForms();

namespace periodicals {

// What a browser and the main window use of the check-in, contents and
// binding windows: the mode doLeiBie ("A" add, "E" edit, "" once closed),
// the id of the row edited (0 when adding) and the load of that row.
class PeriodicalEditWindow {
public:
    virtual ~PeriodicalEditWindow() = default;
    virtual QString doLeiBie() const = 0;
    virtual void setDoLeiBie(const QString &mode) = 0;
    virtual qint64 editId() const = 0;
    virtual void setEditId(qint64 id) = 0;
    virtual void loadEditdata() = 0;
};

} // namespace periodicals
} // namespace korvel
