#pragma once
#include "common/messagereporter.h"

#include <QStringList>

namespace korvel::test {

// Installs itself as the message reporter for one test and records what the
// routines asked, told and showed; questions get `answer`.
class RecordingReporter : public MessageReporter {
public:
    RecordingReporter() { setMessageReporter(this); }
    ~RecordingReporter() override { setMessageReporter(nullptr); }

    bool answer = false;
    QStringList asked;
    QStringList told;
    QStringList shown;

    bool ask(const QString &text, const QString &title) override
    {
        asked << text;
        titles << title;
        return answer;
    }
    void tell(const QString &text, const QString &title) override
    {
        told << text;
        titles << title;
    }
    void showMessageList(const QString &text) override { shown << text; }
    QStringList titles;
};

} // namespace korvel::test
