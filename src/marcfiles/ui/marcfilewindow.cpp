#include "marcfiles/ui/marcfilewindow.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QDir>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

namespace korvel::marcfiles {

namespace {
const QString kTitle = QStringLiteral("操作提示");
const QString kDone = QStringLiteral("处理结束");
const QColor kDesktopColour(0x3a, 0x6e, 0xa5);
const QColor kLightYellow(0xff, 0xff, 0xc0);
} // namespace

MarcFileWindow::MarcFileWindow(const QString &objectName, const QString &caption, const MarcFileWindowSetup &setup,
                               QWidget *parent)
    : QDialog(parent), m_setup(setup)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

void MarcFileWindow::applyLook()
{
    if (m_setup.look == MarcFileWindowSetup::Look::RemoteDesk) {
        // Listed in the taskbar: a window of its own, not a tool dialog.
        setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint);
        // The desktop colour behind light-yellow texts, by palette alone: a
        // window's palette stops at its own message boxes (they are windows),
        // where a style sheet would reach them. The red progress labels keep
        // their own colour.
        QPalette p = palette();
        p.setColor(QPalette::Window, kDesktopColour);
        p.setColor(QPalette::WindowText, kLightYellow);
        setPalette(p);
        setAutoFillBackground(true);
    } else {
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint);
    }
    adjustSize();
    setFixedSize(sizeHint().expandedTo(size()));
}

void MarcFileWindow::addProgressLabels()
{
    labJinDu = new QLabel(QStringLiteral("处理完毕"), this);
    labJinDu->setObjectName(QStringLiteral("labJinDu"));
    labShuDo = new QLabel(QStringLiteral("成功处理：0"), this);
    labShuDo->setObjectName(QStringLiteral("labShuDo"));
    for (QLabel *l : {labJinDu, labShuDo}) {
        l->setStyleSheet(QStringLiteral("color: red;"));
        l->hide();
    }
}

QLineEdit *MarcFileWindow::nameBox(const QString &objectName)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(objectName);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(14.25);
    box->setFont(f);
    box->installEventFilter(this);
    return box;
}

bool MarcFileWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString MarcFileWindow::chooseFile()
{
    return ui().openFileName(this, QStringLiteral("选择文件对话框"), QString(),
                             QStringLiteral("cnmarc_file(*.iso);;text_file(*.txt);;all_files(*.*)"));
}

void MarcFileWindow::tell(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle, this);
}

void MarcFileWindow::beginJob(const QList<QWidget *> &locked)
{
    m_running = true;
    m_locked = locked;
    m_busy.emplace();
    for (QWidget *w : locked) {
        if (auto *box = qobject_cast<QLineEdit *>(w))
            box->setReadOnly(true);
        else
            w->setEnabled(false);
    }
    labJinDu->show();
    labShuDo->show();
    labShuDo->setText(QStringLiteral("成功处理：0条"));
}

void MarcFileWindow::endJob()
{
    labJinDu->setText(kDone);
    m_busy.reset();
    for (QWidget *w : std::as_const(m_locked)) {
        if (auto *box = qobject_cast<QLineEdit *>(w))
            box->setReadOnly(false);
        else
            w->setEnabled(true);
    }
    m_locked.clear();
    m_running = false;
}

void MarcFileWindow::jobFailed(const QString &description)
{
    endJob();
    tell(QStringLiteral("【cmdClick】") + description);
}

void MarcFileWindow::finishWithReport(const QString &report, const QString &folder)
{
    if (m_setup.showReport)
        m_setup.showReport(this, report);
    else
        tell(report);
    if (msgBox(QStringLiteral("是否查看该目标文件？"), MsgButtons::YesNo, MsgIcon::Information, kTitle, this)
            == MsgResult::Yes
        && !folder.isEmpty() && !ui().openUrl(QUrl::fromLocalFile(folder)))
        msgBox(QStringLiteral("无法打开文件夹：\n") + QDir::toNativeSeparators(folder), MsgButtons::Ok,
               MsgIcon::Information, kTitle, this);
}

void MarcFileWindow::beforeRecord()
{
    QCoreApplication::processEvents();
}

void MarcFileWindow::fileStarted(const QString &name)
{
    labJinDu->setText(name);
}

void MarcFileWindow::written(qint64 total)
{
    labShuDo->setText(QStringLiteral("成功处理：%1条").arg(total));
}

void MarcFileWindow::reject()
{
    close();
}

void MarcFileWindow::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        tell(QStringLiteral("处理还没有结束，请先结束处理！"));
        return;
    }
    if (msgBox(QStringLiteral("确实要退出吗？"), MsgButtons::YesNo, MsgIcon::Information, kTitle, this,
               MsgDefault::Second)
        != MsgResult::Yes) {
        event->ignore();
        return;
    }
    QDialog::reject();
    event->accept();
}

} // namespace korvel::marcfiles
