#pragma once
#include <QUrl>

namespace korvel {

// Opening a file or address with the desktop's program through xdg-open,
// which tells by its exit status whether a program took it (3: no program
// for the file's type). QDesktopServices only tells that xdg-open started.
enum class DesktopOpen {
    Opened,    // xdg-open succeeded, or still runs after the patience
    Failed,    // xdg-open ended with a failure or could not start
    NoOpener,  // no xdg-open on the PATH
};

// Runs xdg-open on url (a local file by its path) and waits for its end
// without blocking the event loop: windows repaint, user input waits. An
// xdg-open that runs the program itself in the foreground ends only with
// that program; after patienceMs it counts as opened and is left running.
DesktopOpen openWithXdgOpen(const QUrl &url, int patienceMs = 5000);

} // namespace korvel
