#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QWidget;
class QDialog;
class QPrinter;

namespace korvel {

// Buttons and icons of a message box; results use the classic values.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Question, Warning, Critical };
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
// Which button of a message box is the default (Enter): the first or the second.
enum class MsgDefault { First, Second };

// The one seam between the programs and everything modal or outside the
// process: message boxes, questions, input boxes, file and printer dialogs,
// our own modal forms, popup menus, opening a web address or file, and
// starting another program. Programs install WidgetsUi; tests install a
// scripted fake that records what was shown and answers as told.
class UiSeam {
public:
    virtual ~UiSeam() = default;

    // A message box; an empty title means the program's title.
    virtual MsgResult message(QWidget *parent, const QString &text, const QString &title,
                              MsgButtons buttons, MsgIcon icon,
                              MsgDefault defaultButton = MsgDefault::First) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> inputBox(QWidget *parent, const QString &prompt,
                                            const QString &title, const QString &defaultText) = 0;
    // File dialogs; an empty result when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) = 0;
    // The printer dialog and the page set-up dialog on the program's printer.
    virtual bool printerDialog(QWidget *parent, QPrinter *printer) = 0;
    virtual bool pageSetupDialog(QWidget *parent, QPrinter *printer) = 0;
    // Shows one of our own forms modally and returns its result code.
    virtual int execDialog(QDialog *dialog) = 0;
    // A popup menu at pos (global); the 1-based index of the chosen item
    // (separators "-" counted), 0 when none was chosen.
    virtual int popupMenu(QWidget *parent, const QStringList &items, const QPoint &pos) = 0;
    // Opens a web address, mail address or file with the desktop's program; false when none took it.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts another program, path and arguments apart; false when it cannot start.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory) = 0;
    // Runs another program and waits for it to end, the windows still
    // painting meanwhile; its exit status, -1 when it could not start or
    // crashed. What it wrote (standard output and error) goes to *output.
    virtual int runProgram(const QString &program, const QStringList &arguments, QString *output) = 0;
};

// The seam in use (WidgetsUi unless replaced).
UiSeam &ui();
// Replaces the seam; the caller keeps ownership. nullptr restores WidgetsUi.
void setUi(UiSeam *seam);

// Shorthands for the common cases.
MsgResult msgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::Information, const QString &title = QString(),
                 QWidget *parent = nullptr, MsgDefault defaultButton = MsgDefault::First);
inline bool askYesNo(const QString &text, const QString &title = QString(),
                     MsgIcon icon = MsgIcon::Question, QWidget *parent = nullptr)
{
    return msgBox(text, MsgButtons::YesNo, icon, title, parent) == MsgResult::Yes;
}

// The unexpected-error box: "出现意外错误！详细信息如下：" + line break + the
// error text, with an OK button. Its title (empty: the program's title) and
// icon are each form's own; most forms show it as a prompt
// (unexpectedErrorPrompt: "操作提示" with the information icon). A detail
// that is a connection failure shows the connection-failure box instead
// (SubLib::connectionFailureShown).
void unexpectedError(const QString &detail, QWidget *parent = nullptr, const QString &title = QString(),
                     MsgIcon icon = MsgIcon::Critical);
// The title of the suite's prompts, "操作提示".
QString promptTitle();
// unexpectedError under "操作提示" with the information icon.
inline void unexpectedErrorPrompt(const QString &detail, QWidget *parent = nullptr)
{
    unexpectedError(detail, parent, promptTitle(), MsgIcon::Information);
}
// unexpectedError under "操作提示" with the critical icon (acquisitions and
// periodicals).
inline void unexpectedErrorCritical(const QString &detail, QWidget *parent = nullptr)
{
    unexpectedError(detail, parent, promptTitle(), MsgIcon::Critical);
}

} // namespace korvel
