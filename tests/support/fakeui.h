#pragma once
#include "common/ui/uiseam.h"
#include "support/qtprint.h"

#include <QPageLayout>
#include <QUrl>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace korvel::test {

struct ShownMessage {
    QString text;
    QString title;
    MsgButtons buttons;
    MsgIcon icon;
    MsgDefault defaultButton = MsgDefault::First;
};

struct StartedProgram {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

// The seam as tests see it: records everything shown and answers from
// queues. An unscripted question gets its cancelling answer (No, Cancel);
// an unscripted dialog of ours is rejected without being shown.
class FakeUi : public UiSeam {
public:
    std::vector<ShownMessage> messages;
    std::deque<MsgResult> answers;
    // Runs as each message is shown, before its answer is taken: what
    // another desk does while this one waits for the operator.
    std::function<void(const ShownMessage &)> whileShown;
    std::vector<QString> prompts;
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;             // answers of the file and folder dialogs
    std::vector<QString> fileCaptions;
    bool acceptPrinter = true;
    int printerDialogs = 0;
    // The paper each printer or page set-up dialog was opened on.
    std::vector<QPageLayout> printerPapers;
    // Runs in place of the printer dialog (with the printer it is handed)
    // and gives its answer; acceptPrinter answers without one.
    std::function<bool(QPrinter *)> printerDialogHandler;
    // Handlers for our own modal forms, by the form's objectName.
    std::map<QString, std::function<int(QDialog *)>> dialogHandlers;
    std::vector<QString> dialogsShown;
    std::deque<int> menuAnswers;
    std::vector<QStringList> menus;
    std::vector<QUrl> urls;
    bool openUrlResult = true;
    std::vector<StartedProgram> started;
    bool startResult = true;
    // runProgram: each run is recorded in `started`; it ends with runStatus
    // and writes runOutput.
    int runStatus = 0;
    QString runOutput;

    void reset();
    QString lastText() const { return messages.empty() ? QString() : messages.back().text; }
    QStringList texts() const;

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

// The fake installed by the test main; reset before every test.
FakeUi &fakeUi();

} // namespace korvel::test
