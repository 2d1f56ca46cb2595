#pragma once
#include <QHash>
#include <QString>
#include <functional>

class QWidget;

namespace korvel {

// The forms a program's main window opens but that live in other folders.
// Each registers a factory under its objectName, usually from the program's
// start; the main window offers an entry only when its form is registered,
// so no entry ever opens an empty window and folders do not include each
// other's forms.
class FormRegistry {
public:
    // Makes a new form. parent is the main window (or null for a window of
    // its own); arg is what the main window's entry passes (a page, a mode),
    // 0 unless the form says otherwise. A factory may also do its work at
    // once and make no form (it returns null).
    using Factory = std::function<QWidget *(QWidget *parent, int arg)>;

    // Registers (or with an empty factory, removes) the form of objectName.
    void registerForm(const QString &objectName, Factory factory);
    // The factory of objectName; empty when the form is not there.
    Factory form(const QString &objectName) const { return m_forms.value(objectName); }
    bool has(const QString &objectName) const { return m_forms.contains(objectName); }
    // Forgets every registration (for tests).
    void clear() { m_forms.clear(); }

private:
    QHash<QString, Factory> m_forms;
};

} // namespace korvel
