#include "common/messagereporter.h"

namespace korvel {

namespace {

class SilentReporter : public MessageReporter {
public:
    bool ask(const QString &, const QString &) override { return false; }
    void tell(const QString &, const QString &) override {}
    void showMessageList(const QString &) override {}
};

SilentReporter silent;
MessageReporter *current = &silent;

} // namespace

MessageReporter &messageReporter()
{
    return *current;
}

void setMessageReporter(MessageReporter *reporter)
{
    current = reporter ? reporter : &silent;
}

} // namespace korvel
