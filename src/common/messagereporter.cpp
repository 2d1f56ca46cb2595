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

QString unexpectedErrorText(const QString &detail)
{
    return QStringLiteral("出现意外错误！详细信息如下：\n") + detail;
}

MessageReporter &messageReporter()
{
    return *current;
}

void setMessageReporter(MessageReporter *reporter)
{
    current = reporter ? reporter : &silent;
}

} // namespace korvel
