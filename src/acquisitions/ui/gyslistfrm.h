#pragma once
#include <QString>
#include <QVariantList>

class QLineEdit;
class QWidget;

namespace korvel {
class gListfrm;
}

namespace korvel::acquisitions {

// The pick list gysListfrm under a text box of an acquisitions or
// periodicals form: the values of a SELECT of one column, at most three
// rows visible, one empty row when there are none. A choice writes the
// value into box and gives it the focus; Esc or a click elsewhere leaves
// the box as it was. A statement that fails shows "出现意外错误！详细信息如下："
// with the reason and opens no list. Returns the shown list (it deletes
// itself when closed), or null.
gListfrm *showPickList(QLineEdit *box, QWidget *form, const QString &sql, const QVariantList &values = {});

} // namespace korvel::acquisitions
