#pragma once
#include <QString>

namespace korvel {

// Process-wide values of the running program, filled by its start and login.
extern QString gConnectionString; // the setting as read (kNoSetting while none exists)
extern QString gServerName;       // split out of the setting; empty for a service name
extern QString gDatabaseName;     // split out of the setting
extern QString gOperatorName;     // the user name of the successful login

// The running program's file name (e.g. "CatDesk") and the title that
// message boxes without a title of their own bear.
void setProgram(const QString &fileName, const QString &title);
QString programName();
QString programTitle();

// The text without leading and trailing blanks (spaces only; tabs and other
// white space stay), as the codes, barcodes and file fields are compared.
QString trimBlanks(const QString &text);

// Typed text for SQL text: leading and trailing blanks removed, every
// apostrophe doubled. Tabs and other white space at the ends remain.
// Statements bind typed values; this remains for the few texts that are
// assembled for display or for the query-condition dialog.
QString SqlQuote(const QString &text);

} // namespace korvel
