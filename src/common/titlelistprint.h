#pragma once
#include "common/report/report.h"

#include <QString>

namespace korvel {

// The printed title list "图书检索一览表" of SearchDesk's result list and
// RecDesk's export list: title, author, a call-number column, publisher and
// the copies held, over a footer with the print date and the page numbers.
// The programs print different statements, so the third column, the count
// field, the title and the footer's height are theirs.
struct TitleListPrint {
    QString title;             // the page header's title
    QString callNumberCaption; // the third column's caption
    QString callNumberField;   // its field in the print statement
    QString countField;        // the field of 馆藏册数
    int footerHeight = 0;      // the page footer's height, in twips
};

Report titleListReport(const TitleListPrint &print);

} // namespace korvel
