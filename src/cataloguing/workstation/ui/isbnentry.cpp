#include "cataloguing/workstation/ui/isbnentry.h"

#include "common/isbn.h"
#include "common/ui/uiseam.h"

#include <QLineEdit>

namespace korvel {

bool takeTypedIsbn(QLineEdit *edit, QWidget *parent)
{
    const QString isbn = hyphenateISBN(edit->text());
    edit->setText(isbn);
    const QString check = checkISBN(isbn);
    return check == QLatin1String("yes")
        || msgBox(check + QStringLiteral("\r\n是否使用该错误的ISBN号？(y/n)"), MsgButtons::YesNo, MsgIcon::Information,
                  QStringLiteral("操作提示"), parent)
               == MsgResult::Yes;
}

} // namespace korvel
