#pragma once
#include "common/ui/frmodbc.h"

namespace korvel::webdbconf {

// WebDbConf's dialog: the connection-settings dialog in its web variant,
// whose save stores "KorvelPassWeb" and writes the web catalogue's
// connection file under the program folder.
class WebOdbcFrm : public FrmODBC {
    Q_OBJECT
public:
    explicit WebOdbcFrm(const QString &programFolder, QWidget *parent = nullptr);

    // Where the save writes the connection file.
    QString filePath() const { return m_file; }

protected:
    bool storeSetting(const QString &text, QString *error, QString *note) override;

private:
    QString m_file;
};

} // namespace korvel::webdbconf
