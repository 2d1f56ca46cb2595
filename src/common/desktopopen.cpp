#include "common/desktopopen.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace korvel {

DesktopOpen openWithXdgOpen(const QUrl &url, int patienceMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return DesktopOpen::NoOpener;
    // Without a parent: a process still running when we stop waiting lives
    // on and removes itself when it ends.
    auto *p = new QProcess;
    p->setProgram(program);
    p->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    bool ended = false;
    QObject::connect(p, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    QTimer::singleShot(patienceMs, &loop, &QEventLoop::quit);
    p->start();
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended) {
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return DesktopOpen::Opened;
    }
    const bool ok = p->error() != QProcess::FailedToStart && p->exitStatus() == QProcess::NormalExit
                    && p->exitCode() == 0;
    p->deleteLater();
    return ok ? DesktopOpen::Opened : DesktopOpen::Failed;
}

} // namespace korvel
