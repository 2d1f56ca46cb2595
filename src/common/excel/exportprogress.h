#pragma once
#include <QtGlobal>

namespace korvel {

// What an export tells the one who watches it, in the order of the
// progress protocol: the total, the start of the writing, then before each
// row a chance to run pending events and to cancel, after it the count.
// The progress window implements it; tests use a scripted one.
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    // The number of rows to come.
    virtual void setTotal(qint64 total) = 0;
    // The writing of rows begins (the bar appears).
    virtual void beginRows() = 0;
    // Runs pending events; true when the user has asked to stop.
    virtual bool cancelRequested() = 0;
    // Rows done so far and the whole percentage (0…100).
    virtual void setDone(qint64 done, int percent) = 0;
};

} // namespace korvel
