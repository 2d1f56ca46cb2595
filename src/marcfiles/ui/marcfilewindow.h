#pragma once
#include "common/ui/waitcursor.h"
#include "marcfiles/marcfilejobs.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel::marcfiles {

// What a program gives its split and merge windows: its look and its
// report window. RecDesk shows the report in its "报告清单" window that
// replaces errorlog.txt; RemoteDesk in its message-list window.
struct MarcFileWindowSetup {
    enum class Look {
        RecDesk,    // fixed dialog border, not in the taskbar
        RemoteDesk, // fixed single border, desktop colour, light-yellow texts, in the taskbar
    };
    Look look = Look::RecDesk;
    // Shows the job's report modally; without it the report goes to a
    // plain message box.
    std::function<void(QWidget *parent, const QString &report)> showReport;
};

// What the split and merge windows share: the two progress labels, the
// busy state during a job (the close request refused with "处理还没有结束，
// 请先结束处理！", else "确实要退出吗？"), the file dialog, the keys of the
// name boxes, the report and the offer to open the target folder.
class MarcFileWindow : public QDialog, protected MarcFileProgress {
    Q_OBJECT
public:
    QLabel *labJinDu = nullptr;
    QLabel *labShuDo = nullptr;

    bool running() const { return m_running; }

    void reject() override; // Esc goes through the close request

protected:
    MarcFileWindow(const QString &objectName, const QString &caption, const MarcFileWindowSetup &setup,
                   QWidget *parent);

    // Makes the two red progress labels (hidden until a job starts).
    void addProgressLabels();
    // A name box: 宋体 14.25, selects its text on focus, Enter moves on.
    QLineEdit *nameBox(const QString &objectName);
    // The file dialog "选择文件对话框"; "" when cancelled.
    QString chooseFile();
    // Job state: the pointer, the labels and the controls of `locked`.
    void beginJob(const QList<QWidget *> &locked);
    void endJob();
    // The report window, then "是否查看该目标文件？" and the folder.
    void finishWithReport(const QString &report, const QString &folder);
    // "【cmdClick】" + description.
    void jobFailed(const QString &description);
    // All messages of these windows: "操作提示", information icon.
    void tell(const QString &text);
    // Applies the look once the controls are made.
    void applyLook();

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void beforeRecord() override;
    void fileStarted(const QString &name) override;
    void written(qint64 total) override;

private:
    MarcFileWindowSetup m_setup;
    QList<QWidget *> m_locked;
    bool m_running = false;
    std::optional<WaitCursor> m_busy;  // while a job runs
};

} // namespace korvel::marcfiles
