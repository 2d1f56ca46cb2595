#pragma once
#include <QString>

namespace korvel {

// What every stored text may hold. Control characters other than tab, CR
// and LF are refused: a NUL cuts texts short on one backend and breaks
// statements on the other, and 0x1D to 0x1F are the separators of ISO 2709
// records, so a title holding one spoils its card record.
bool isRefusedControlChar(QChar c);
bool hasControlCharacters(const QString &text);

// The messages a save shows for a field, named as its caption reads.
// "“正题名”中含有控制字符（不可见字符），请删除后再保存。"
QString controlCharacterMessage(const QString &field);
// "“ISBN”最多只能有 17 个字符，现有 20 个，请修改后再保存。"
QString tooLongMessage(const QString &field, int limit, int length);

// The message a text box shows when it refuses typed or pasted text.
QString refusedInputMessage();

} // namespace korvel
