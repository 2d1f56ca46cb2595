#pragma once
#include "common/ui/uiseam.h"

namespace korvel {

// The real seam: Qt dialogs with Chinese button texts (是/否/确定/取消…).
class WidgetsUi : public UiSeam {
public:
    MsgResult message(QWidget *parent, const QString &text, const QString &title,
                      MsgButtons buttons, MsgIcon icon,
                      MsgDefault defaultButton = MsgDefault::First) override;
    std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
    bool printerDialog(QWidget *parent, QPrinter *printer) override;
    bool pageSetupDialog(QWidget *parent, QPrinter *printer) override;
    int execDialog(QDialog *dialog) override;
    int popupMenu(QWidget *parent, const QStringList &items, const QPoint &pos) override;
    bool openUrl(const QUrl &url) override;
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override;
    int runProgram(const QString &program, const QStringList &arguments, QString *output) override;
};

} // namespace korvel
