#pragma once

namespace korvel {

// The hourglass pointer for the whole program while the guard lives:
// shown on construction, taken back on destruction, or earlier by
// release() (for instance before a message box); taken back once only.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // Takes the pointer back now; the destructor then does nothing.
    void release();

private:
    bool m_on = true;
};

} // namespace korvel
