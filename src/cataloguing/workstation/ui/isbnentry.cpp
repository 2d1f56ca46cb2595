#include "cataloguing/workstation/ui/isbnentry.h"

#include "common/isbn.h"
#include "common/ui/uiseam.h"

#include <QLineEdit>

namespace korvel {

bool takeTypedIsbn(QLineEdit *edit, QWidget *parent)
{
    const TypedIsbn isbn = typedIsbn(edit->text());
    edit->setText(isbn.text);
    return isbn.right()
        || msgBox(isbn.check + QStringLiteral("\r\n是否使用该错误的ISBN号？(y/n)"), MsgButtons::YesNo, MsgIcon::Information,
                  QStringLiteral("操作提示"), parent)
               == MsgResult::Yes;
}

} // namespace korvel
