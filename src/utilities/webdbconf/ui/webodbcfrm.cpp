#include "utilities/webdbconf/ui/webodbcfrm.h"

#include "utilities/webdbconf/webconnfile.h"

namespace korvel::webdbconf {

WebOdbcFrm::WebOdbcFrm(const QString &programFolder, QWidget *parent)
    : FrmODBC(parent, Variant::Web), m_file(webConnectionFilePath(programFolder))
{
}

bool WebOdbcFrm::storeSetting(const QString &text, QString *error, QString *note)
{
    if (!saveWebConnection(text, m_file, error)) {
        *error += QStringLiteral("\n连接文件：") + m_file;
        return false;
    }
    *note = QStringLiteral("\n连接文件：") + m_file;
    return true;
}

} // namespace korvel::webdbconf
