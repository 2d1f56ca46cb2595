#include "common/textcheck.h"

namespace korvel {

bool isRefusedControlChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r')
        return false;
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool hasControlCharacters(const QString &text)
{
    for (QChar c : text)
        if (isRefusedControlChar(c))
            return true;
    return false;
}

QString controlCharacterMessage(const QString &field)
{
    return QStringLiteral("“%1”中含有控制字符（不可见字符），请删除后再保存。").arg(field);
}

QString tooLongMessage(const QString &field, int limit, int length)
{
    return QStringLiteral("“%1”最多只能有 %2 个字符，现有 %3 个，请修改后再保存。").arg(field).arg(limit).arg(length);
}

QString refusedInputMessage()
{
    return QStringLiteral("输入的内容中含有控制字符（不可见字符），不能输入到文本框中。");
}

} // namespace korvel
