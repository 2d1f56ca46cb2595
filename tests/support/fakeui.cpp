#include "support/fakeui.h"
#include "common/globals.h"

#include <QDialog>
#include <QPrinter>

namespace korvel::test {

void FakeUi::reset() { *this = FakeUi(); }

QStringList FakeUi::texts() const
{
    QStringList out;
    for (const ShownMessage &m : messages)
        out << m.text;
    return out;
}

MsgResult FakeUi::message(QWidget *, const QString &text, const QString &title,
                          MsgButtons buttons, MsgIcon icon, MsgDefault defaultButton)
{
    messages.push_back({text, title.isEmpty() ? programTitle() : title, buttons, icon, defaultButton});
    if (whileShown) {
        const auto hook = whileShown; // the hook may replace itself
        const ShownMessage shown = messages.back();
        hook(shown);
    }
    if (!answers.empty()) {
        const MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::Cancel;
    }
}

std::optional<QString> FakeUi::inputBox(QWidget *, const QString &prompt, const QString &,
                                        const QString &)
{
    prompts.push_back(prompt);
    if (inputs.empty())
        return std::nullopt;
    auto r = inputs.front();
    inputs.pop_front();
    return r;
}

static QString nextFile(std::deque<QString> &files)
{
    if (files.empty())
        return QString();
    QString f = files.front();
    files.pop_front();
    return f;
}

QString FakeUi::openFileName(QWidget *, const QString &caption, const QString &, const QString &)
{
    fileCaptions.push_back(caption);
    return nextFile(files);
}

QString FakeUi::saveFileName(QWidget *, const QString &caption, const QString &, const QString &)
{
    fileCaptions.push_back(caption);
    return nextFile(files);
}

QString FakeUi::existingDirectory(QWidget *, const QString &caption, const QString &)
{
    fileCaptions.push_back(caption);
    return nextFile(files);
}

bool FakeUi::printerDialog(QWidget *, QPrinter *printer)
{
    ++printerDialogs;
    printerPapers.push_back(printer->pageLayout());
    if (printerDialogHandler) {
        const auto handler = printerDialogHandler;
        return handler(printer);
    }
    return acceptPrinter;
}

bool FakeUi::pageSetupDialog(QWidget *, QPrinter *printer)
{
    ++printerDialogs;
    printerPapers.push_back(printer->pageLayout());
    return acceptPrinter;
}

int FakeUi::execDialog(QDialog *dialog)
{
    dialogsShown.push_back(dialog->objectName());
    auto it = dialogHandlers.find(dialog->objectName());
    if (it == dialogHandlers.end()) {
        dialog->setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    auto handler = it->second; // the handler may replace itself
    return handler(dialog);
}

int FakeUi::popupMenu(QWidget *, const QStringList &items, const QPoint &)
{
    menus.push_back(items);
    if (menuAnswers.empty())
        return 0;
    const int r = menuAnswers.front();
    menuAnswers.pop_front();
    return r;
}

bool FakeUi::openUrl(const QUrl &url)
{
    urls.push_back(url);
    return openUrlResult;
}

bool FakeUi::startDetached(const QString &program, const QStringList &arguments,
                           const QString &workingDirectory)
{
    started.push_back({program, arguments, workingDirectory});
    return startResult;
}

int FakeUi::runProgram(const QString &program, const QStringList &arguments, QString *output)
{
    started.push_back({program, arguments, QString()});
    if (output)
        *output = runOutput;
    return runStatus;
}

FakeUi &fakeUi()
{
    static FakeUi f;
    return f;
}

} // namespace korvel::test
