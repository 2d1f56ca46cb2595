#pragma once
#include "utilities/dbkeeper/dbtasks.h"

#include <QDialog>
#include <QMap>
#include <QSet>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace korvel::dbkeeper {

// What the three task forms of DbKeeper share: the database type
// (cboDbType: PostgreSQL or SQLite), the entry fields Text1_<position>
// (0 server, 1 administrator, 2 password, from 3 on the task's), the
// connection test cmdCeshi, the action button cmdOK, the exit cmdCancel, the
// help lines, the required-field check, the action frame with its progress
// captions and the failure report. On SQLite positions 0 to 2 are disabled
// and the name field takes the database file, with the button cmdFile.
class TaskForm : public QDialog {
    Q_OBJECT
public:
    struct Field {
        int position;
        QString label;
        QString start;
        QString chooseCaption; // a 选择 button beside it (Command1_<position - 3>) when not empty
    };
    struct Texts {
        QString caption;
        QString action;       // cmdOK's caption
        QString topLabel;
        QStringList help;
        QString testSuccess;  // the connection test's success message
        QString progress;     // the action's progress caption
        QString timeout;      // the action's failure texts
        QString general;
    };

    // The field at a position; null for a position the form does not have.
    QLineEdit *field(int position) const { return m_fields.value(position); }
    // True when the database type is SQLite.
    bool embedded() const;
    // The caption as it stood when the form was made.
    QString savedCaption() const { return m_savedCaption; }
    // The login that positions 0 to 2 give (PostgreSQL), or the database
    // file in the name field (SQLite).
    ConnectionSpec login() const;

    // The required-field check: the first empty field, in position order,
    // that is neither exempt nor disabled shows "必须的参数，不能为空，请输入！"
    // and takes the focus; false then. Blanks count as filled.
    bool checkRequired(const QSet<int> &exempt);

    void cmdCeshi_Click();
    void cmdOK_Click();

protected:
    // fields: the task's positions from 3 on; namePosition: the field that
    // names the database (the file on SQLite).
    TaskForm(QWidget *parent, const QString &objectName, const Texts &texts, const QList<Field> &fields,
             int namePosition);

    const Texts &texts() const { return m_texts; }
    int namePosition() const { return m_namePosition; }
    // A field's text without its surrounding blanks.
    QString trimmed(int position) const;
    // Tells something to the user: information icon, title "操作提示".
    void tell(const QString &text);
    // Puts the saved caption back after showing a progress text.
    void setProgress(const QString &progressText);
    void restoreCaption();
    // The failure report with a time-out and a general text.
    void reportFailure(const TaskResult &result, const QString &timeoutText, const QString &generalText);

    // The positions the connection test may leave empty (2 unless changed).
    virtual QSet<int> testExempt() const { return {2}; }
    // The positions the action may leave empty (2 unless changed).
    virtual QSet<int> actionExempt() const { return {2}; }
    // Task positions that only a server has: disabled on SQLite, as 0 to 2.
    virtual QSet<int> serverFields() const { return {}; }
    // Runs on the window's thread once the login was accepted and before
    // the task is made (task() may use what it learnt), with the normal
    // pointer; it may ask the user through the seam, and may run work aside
    // (runAside()). False stops
    // the action: with *failure's reason reported, or silently when that is
    // empty (the user cancelled).
    virtual bool prepareTask(TaskResult *failure)
    {
        Q_UNUSED(failure);
        return true;
    }
    // The login check before the task (testConnection() unless changed),
    // made on the window's thread; it runs on a thread of its own.
    virtual std::function<TaskResult()> loginCheck() const;
    // The task's own checks before it connects; false after a message.
    virtual bool taskChecks() { return true; }
    // The task's work once its login was accepted, made from the fields on
    // the window's thread; it runs on a thread of its own.
    virtual std::function<TaskResult()> task() = 0;
    virtual QString successMessage() const = 0;
    // The success message shows after the caption and pointer are back
    // (the backup setting) rather than before.
    virtual bool successAfterRestore() const { return false; }
    // A 选择 button next to a task field was pressed.
    virtual void choose(int position) { Q_UNUSED(position); }
    // The file dialog of cmdFile (SQLite): an existing file unless the task
    // makes it.
    virtual bool choosesNewFile() const { return false; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Runs work on a thread of its own while the window goes on painting
    // (input is held back; the window cannot be closed meanwhile).
    TaskResult runAside(const std::function<TaskResult()> &work);

private:
    void typeChanged();
    void chooseDatabaseFile();

    Texts m_texts;
    int m_namePosition;
    QString m_savedCaption;
    QString m_nameLabel;
    QComboBox *m_type;
    QMap<int, QLineEdit *> m_fields;
    QLabel *m_nameCaption = nullptr;
    QPushButton *m_file;
    bool m_placed = false;
    bool m_running = false;
};

} // namespace korvel::dbkeeper
