#include "common/ui/widgetsui.h"
#include "common/ui/waitcursor.h"
#include "common/globals.h"
#include "common/desktopopen.h"
#include "common/messagereporter.h"
#include "common/ui/sublib.h"

#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace korvel {

namespace {
UiSeam *g_seam = nullptr;

QString titleOr(const QString &title)
{
    return title.isEmpty() ? programTitle() : title;
}

// A question that names its keys: "(Y/N)", "（Y/N）", "(y/n)".
bool namesYesNoKeys(const QString &text)
{
    static const QRegularExpression keys(QStringLiteral("[(（]\\s*[Yy]\\s*/\\s*[Nn]\\s*[)）]"));
    return keys.match(text).hasMatch();
}
} // namespace

UiSeam &ui()
{
    static WidgetsUi real;
    return g_seam ? *g_seam : real;
}

void setUi(UiSeam *seam) { g_seam = seam; }

MsgResult msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                 QWidget *parent, MsgDefault defaultButton)
{
    return ui().message(parent, text, title, buttons, icon, defaultButton);
}

void unexpectedError(const QString &detail, QWidget *parent, const QString &title, MsgIcon icon)
{
    if (SubLib::connectionFailureShown(detail, parent))
        return;
    msgBox(unexpectedErrorText(detail), MsgButtons::Ok, icon, title, parent);
}

QString promptTitle()
{
    return QStringLiteral("操作提示");
}

MsgResult WidgetsUi::message(QWidget *parent, const QString &text, const QString &title,
                             MsgButtons buttons, MsgIcon icon, MsgDefault defaultButton)
{
    QMessageBox box(parent);
    box.setWindowTitle(titleOr(title));
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    struct B { QMessageBox::StandardButton sb; const char16_t *text; MsgResult r; };
    QList<B> list;
    switch (buttons) {
    case MsgButtons::Ok: list = {{QMessageBox::Ok, u"确定", MsgResult::Ok}}; break;
    case MsgButtons::OkCancel:
        list = {{QMessageBox::Ok, u"确定", MsgResult::Ok}, {QMessageBox::Cancel, u"取消", MsgResult::Cancel}};
        break;
    case MsgButtons::YesNo:
        list = {{QMessageBox::Yes, u"是", MsgResult::Yes}, {QMessageBox::No, u"否", MsgResult::No}};
        break;
    case MsgButtons::YesNoCancel:
        list = {{QMessageBox::Yes, u"是", MsgResult::Yes}, {QMessageBox::No, u"否", MsgResult::No},
                {QMessageBox::Cancel, u"取消", MsgResult::Cancel}};
        break;
    case MsgButtons::RetryCancel:
        list = {{QMessageBox::Retry, u"重试", MsgResult::Retry}, {QMessageBox::Cancel, u"取消", MsgResult::Cancel}};
        break;
    case MsgButtons::AbortRetryIgnore:
        list = {{QMessageBox::Abort, u"中止", MsgResult::Abort}, {QMessageBox::Retry, u"重试", MsgResult::Retry},
                {QMessageBox::Ignore, u"忽略", MsgResult::Ignore}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const B &b : list)
        all |= b.sb;
    box.setStandardButtons(all);
    for (const B &b : list)
        box.button(b.sb)->setText(QString::fromUtf16(b.text));
    const QMessageBox::StandardButton chosen =
        defaultButton == MsgDefault::Second && list.size() > 1 ? list[1].sb : list.first().sb;
    box.setDefaultButton(chosen);
    if (buttons == MsgButtons::YesNo && namesYesNoKeys(text)) {
        // The keys the question names answer it; Esc answers as Enter does.
        box.button(QMessageBox::Yes)->setShortcut(QKeySequence(Qt::Key_Y));
        box.button(QMessageBox::No)->setShortcut(QKeySequence(Qt::Key_N));
        box.setEscapeButton(box.button(chosen));
    }
    const int r = box.exec();
    for (const B &b : list)
        if (r == b.sb)
            return b.r;
    // Esc or the close box: the cancelling answer.
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::Cancel;
    }
}

std::optional<QString> WidgetsUi::inputBox(QWidget *parent, const QString &prompt,
                                           const QString &title, const QString &defaultText)
{
    QInputDialog d(parent);
    d.setWindowTitle(titleOr(title));
    d.setLabelText(prompt);
    d.setTextValue(defaultText);
    d.setOkButtonText(QStringLiteral("确定"));
    d.setCancelButtonText(QStringLiteral("取消"));
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.textValue();
}

QString WidgetsUi::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString WidgetsUi::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString WidgetsUi::existingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

bool WidgetsUi::printerDialog(QWidget *parent, QPrinter *printer)
{
    QPrintDialog d(printer, parent);
    return d.exec() == QDialog::Accepted;
}

bool WidgetsUi::pageSetupDialog(QWidget *parent, QPrinter *printer)
{
    QPageSetupDialog d(printer, parent);
    return d.exec() == QDialog::Accepted;
}

int WidgetsUi::execDialog(QDialog *dialog) { return dialog->exec(); }

int WidgetsUi::popupMenu(QWidget *parent, const QStringList &items, const QPoint &pos)
{
    QMenu menu(parent);
    QList<QAction *> actions;
    for (const QString &item : items) {
        if (item == QLatin1String("-"))
            actions << menu.addSeparator();
        else
            actions << menu.addAction(item);
    }
    QAction *chosen = menu.exec(pos);
    return chosen ? int(actions.indexOf(chosen)) + 1 : 0;
}

bool WidgetsUi::openUrl(const QUrl &url)
{
    // xdg-open tells whether a program took the file; QDesktopServices only
    // that xdg-open started.
    switch (openWithXdgOpen(url)) {
    case DesktopOpen::Opened: return true;
    case DesktopOpen::Failed: return false;
    case DesktopOpen::NoOpener: break;
    }
    return QDesktopServices::openUrl(url);
}

bool WidgetsUi::startDetached(const QString &program, const QStringList &arguments,
                              const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

int WidgetsUi::runProgram(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    {
        WaitCursor wait;
        process.start(program, arguments);
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace korvel
