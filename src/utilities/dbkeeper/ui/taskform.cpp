#include "utilities/dbkeeper/ui/taskform.h"

#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace korvel::dbkeeper {

namespace {

const QString kTitle = QStringLiteral("操作提示");

QString hostName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("server") : name;
}

} // namespace

TaskForm::TaskForm(QWidget *parent, const QString &objectName, const Texts &texts, const QList<Field> &fields,
                   int namePosition)
    : QDialog(parent), m_texts(texts), m_namePosition(namePosition)
{
    setObjectName(objectName);
    setWindowTitle(texts.caption);
    m_savedCaption = texts.caption;
    // Fixed size, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *top = new QLabel(texts.topLabel, this);
    top->setObjectName(QStringLiteral("Label1"));
    top->setWordWrap(true);
    top->setStyleSheet(QStringLiteral("color: rgb(128, 0, 128)"));
    top->setVisible(!texts.topLabel.isEmpty());

    auto *grid = new QGridLayout;
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cboDbType"));
    m_type->addItems({kDriverPostgreSQL, kDriverSQLite});
    grid->addWidget(new QLabel(QStringLiteral("数据库类型："), this), 0, 0);
    grid->addWidget(m_type, 0, 1);

    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    QList<Field> all = {
        {0, QStringLiteral("数据库服务器名称："), hostName(), QString()},
        {1, QStringLiteral("数据库管理员名称："), QStringLiteral("postgres"), QString()},
        {2, QStringLiteral("数据库管理员密码："), QString(), QString()},
    };
    all += fields;
    int row = 1;
    for (const Field &f : std::as_const(all)) {
        auto *edit = new QLineEdit(f.start, this);
        edit->setObjectName(QStringLiteral("Text1_%1").arg(f.position));
        edit->setFont(font);
        if (f.position == 2)
            edit->setEchoMode(QLineEdit::Password);
        edit->installEventFilter(this);
        m_fields.insert(f.position, edit);
        auto *label = new QLabel(f.label, this);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (!f.chooseCaption.isEmpty()) {
            auto *b = new QPushButton(f.chooseCaption, this);
            b->setObjectName(QStringLiteral("Command1_%1").arg(f.position - 3));
            b->setAutoDefault(false);
            const int position = f.position;
            connect(b, &QPushButton::clicked, this, [this, position] { choose(position); });
            grid->addWidget(b, row, 2);
        }
        if (f.position == namePosition) {
            m_nameCaption = label;
            m_nameLabel = f.label;
            m_file = new QPushButton(QStringLiteral("选择"), this);
            m_file->setObjectName(QStringLiteral("cmdFile"));
            m_file->setAutoDefault(false);
            connect(m_file, &QPushButton::clicked, this, &TaskForm::chooseDatabaseFile);
            grid->addWidget(m_file, row, 2);
        }
        ++row;
    }

    auto *test = new QPushButton(QStringLiteral("测试连接sql server(&C)"), this);
    test->setObjectName(QStringLiteral("cmdCeshi"));
    auto *ok = new QPushButton(texts.action, this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto *cancel = new QPushButton(QStringLiteral("退出( &Q )"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {test, ok, cancel})
        b->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, &TaskForm::cmdCeshi_Click);
    connect(ok, &QPushButton::clicked, this, &TaskForm::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close); // Esc closes the dialog too
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *help = new QTextEdit(this);
    help->setObjectName(QStringLiteral("RichTextBox1"));
    help->setReadOnly(true);
    help->setPlainText(texts.help.join(QLatin1Char('\n')));
    help->setMaximumHeight(110);

    auto *v = new QVBoxLayout(this);
    v->addWidget(top);
    v->addLayout(grid);
    v->addLayout(buttons);
    v->addWidget(help);
    v->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_type, &QComboBox::currentIndexChanged, this, &TaskForm::typeChanged);
    typeChanged();
}

bool TaskForm::embedded() const { return m_type->currentText() == kDriverSQLite; }

void TaskForm::typeChanged()
{
    const bool sqlite = embedded();
    for (int p : QSet<int>{0, 1, 2} + serverFields())
        m_fields.value(p)->setEnabled(!sqlite);
    m_file->setVisible(sqlite);
    m_nameCaption->setText(sqlite ? QStringLiteral("数据库文件：") : m_nameLabel);
}

void TaskForm::chooseDatabaseFile()
{
    const QString filter = QStringLiteral("SQLite数据库文件(*.db *.sqlite);;所有文件(*)");
    const QString caption = QStringLiteral("选择文件对话框");
    const QString file = choosesNewFile() ? ui().saveFileName(this, caption, QString(), filter)
                                          : ui().openFileName(this, caption, QString(), filter);
    if (!file.isEmpty())
        m_fields.value(m_namePosition)->setText(file);
}

QString TaskForm::trimmed(int position) const
{
    const QLineEdit *e = m_fields.value(position);
    return e ? e->text().trimmed() : QString();
}

ConnectionSpec TaskForm::login() const
{
    return taskLogin(embedded(), trimmed(0), trimmed(1), m_fields.value(2)->text(), trimmed(m_namePosition));
}

void TaskForm::tell(const QString &text) { msgBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle, this); }

bool TaskForm::checkRequired(const QSet<int> &exempt)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        QLineEdit *e = it.value();
        if (exempt.contains(it.key()) || !e->isEnabled() || !e->text().isEmpty())
            continue;
        tell(QStringLiteral("必须的参数，不能为空，请输入！"));
        e->setFocus();
        return false;
    }
    return true;
}

void TaskForm::setProgress(const QString &progressText)
{
    setWindowTitle(m_savedCaption + progressText);
    // Pending window events run once, so that the new caption shows.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TaskForm::restoreCaption() { setWindowTitle(m_savedCaption); }

void TaskForm::reportFailure(const TaskResult &result, const QString &timeoutText, const QString &generalText)
{
    restoreCaption();
    tell(failureReport(result, timeoutText, generalText));
}

void TaskForm::cmdCeshi_Click()
{
    if (!checkRequired(testExempt()))
        return;
    TaskResult r;
    {
        const WaitCursor busy;
        setProgress(QStringLiteral("----------正在尝试连接sql server,请稍候......."));
        r = runAside([spec = login()] { return testConnection(spec); });
        restoreCaption();
    }
    if (!r.ok) {
        reportFailure(r, QStringLiteral("连接sql server失败，超时！请重试！"),
                      QStringLiteral("连接sql server失败，错误未知！请重试！"));
        return;
    }
    msgBox(m_texts.testSuccess, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("系统提示"), this);
}

void TaskForm::cmdOK_Click()
{
    if (!checkRequired(actionExempt()) || !taskChecks())
        return;
    TaskResult r;
    {
        std::optional<WaitCursor> busy(std::in_place);
        setProgress(QStringLiteral("----------正在连接sql server,请稍候......."));
        r = runAside(loginCheck());
        if (r.ok) {
            // A question the task asks comes with the normal pointer.
            busy.reset();
            const bool go = prepareTask(&r);
            busy.emplace();
            if (!go && r.error.isEmpty()) {
                restoreCaption();
                return; // cancelled
            }
        }
        if (r.ok) {
            setProgress(m_texts.progress);
            r = runAside(task());
        }
        if (!r.ok || successAfterRestore())
            restoreCaption();
    }
    if (!r.ok) {
        reportFailure(r, m_texts.timeout, m_texts.general);
        return;
    }
    tell(r.note.isEmpty() ? successMessage() : successMessage() + QLatin1Char('\n') + r.note);
    restoreCaption();
}

std::function<TaskResult()> TaskForm::loginCheck() const
{
    return [spec = login()] { return testConnection(spec); };
}

TaskResult TaskForm::runAside(const std::function<TaskResult()> &work)
{
    TaskResult r;
    QEventLoop loop;
    QThread *worker = QThread::create([&r, &work] { r = work(); });
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    m_running = true;
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    m_running = false;
    return r;
}

void TaskForm::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TaskForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        // The whole text is selected once the focus has settled.
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    } else if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TaskForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placed || !parentWidget())
        return;
    m_placed = true;
    // In the centre of the main window.
    const QRect owner = parentWidget()->window()->geometry();
    move(owner.center() - rect().center());
}

} // namespace korvel::dbkeeper
