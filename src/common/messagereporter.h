#pragma once
#include <QString>

namespace korvel {

// How code without widgets talks to the user: a message or a Yes/No
// question (information icon), and the message-list window "信息清单" that
// shows a report modally. Programs install the window's implementation
// (installMessageListReporter, cataloguing/editor/ui/frmmessage.h); until
// one is installed questions are answered No and nothing is shown.
class MessageReporter {
public:
    virtual ~MessageReporter() = default;
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString &text, const QString &title) = 0;
    // A message with an OK button.
    virtual void tell(const QString &text, const QString &title) = 0;
    // Shows text in the message-list window and returns when it closes.
    virtual void showMessageList(const QString &text) = 0;
};

// "出现意外错误！详细信息如下：", a line break and detail: the text of every
// unexpected-error message (korvel::unexpectedError shows it in a box).
QString unexpectedErrorText(const QString &detail);

// The reporter in use.
MessageReporter &messageReporter();
// Replaces it; the caller keeps ownership. nullptr restores the silent one.
void setMessageReporter(MessageReporter *reporter);

} // namespace korvel
