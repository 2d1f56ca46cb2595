#include "common/ui/frmodbc.h"
#include "common/ui/programstart.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/datasources.h"
#include "common/globals.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kNone = QStringLiteral("(None)");
const QString kConnTitle = QStringLiteral("管理系统操作提示");
} // namespace

FrmODBC::FrmODBC(QWidget *parent, Variant variant) : QDialog(parent), m_variant(variant)
{
    setObjectName(QStringLiteral("frmODBC"));
    setWindowTitle(QStringLiteral("请设置要连接的数据库信息"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint);

    m_frame = new QGroupBox(QStringLiteral("连接值"), this);
    m_frame->setObjectName(QStringLiteral("fraStep3"));
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_dsn = static_cast<QComboBox *>(named(new QComboBox(m_frame), "cboDSNList"));
    m_uid = static_cast<QLineEdit *>(named(new QLineEdit(m_frame), "txtUID"));
    m_pwd = static_cast<QLineEdit *>(named(new QLineEdit(m_frame), "txtPWD"));
    // A line edit asks the style for its mask when made and when the style
    // changes: name the mask, then let the box ask again.
    m_pwd->setProperty(kPasswordMaskProperty, int(u'#'));
    QEvent styleChanged(QEvent::StyleChange);
    QCoreApplication::sendEvent(m_pwd, &styleChanged);
    m_pwd->setEchoMode(QLineEdit::Password);
    m_database = static_cast<QLineEdit *>(named(new QLineEdit(m_frame), "txtDatabase"));
    m_drivers = static_cast<QComboBox *>(named(new QComboBox(m_frame), "cboDrivers"));
    m_server = static_cast<QLineEdit *>(named(new QLineEdit(m_frame), "txtServer"));
    m_drivers->setEnabled(false);
    m_server->setEnabled(false);

    auto *form = new QFormLayout(m_frame);
    form->addRow(QStringLiteral("数据源(&D):"), m_dsn);
    form->addRow(QStringLiteral("用户名(&U):"), m_uid);
    form->addRow(QStringLiteral("密码(&P):"), m_pwd);
    form->addRow(QStringLiteral("数据库(&B):"), m_database);
    form->addRow(QStringLiteral("驱动(&V):"), m_drivers);
    form->addRow(QStringLiteral("服务器(&S):"), m_server);

    m_test = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("测试(&C)"), this), "cmdCeshi"));
    m_ok = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("保存(&D)"), this), "cmdOK"));
    m_cancel = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("取消(&Q)"), this), "cmdCancel"));
    for (QPushButton *b : {m_test, m_ok, m_cancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // A stored password that can no longer be restored is told here, so
    // that the user knows to type it again; the save stores it under a new key.
    QString passwordProblem;
    if (m_variant != Variant::Web) // the web variant never reads a setting back
        readConnectionSetting(&passwordProblem);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("labPasswordNotice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: red"));
    m_notice->setText(passwordProblem.isEmpty()
                          ? QString()
                          : passwordProblem + QStringLiteral("\n请重新输入连接数据库的信息（包括密码）并保存。"));
    m_notice->setVisible(!passwordProblem.isEmpty());

    auto *v = new QVBoxLayout(this);
    v->addWidget(m_notice);
    v->addWidget(m_frame);
    v->addLayout(buttons);

    setTabOrder(m_dsn, m_uid);
    setTabOrder(m_uid, m_pwd);
    setTabOrder(m_pwd, m_database);
    setTabOrder(m_database, m_drivers);
    setTabOrder(m_drivers, m_server);
    setTabOrder(m_server, m_test);
    for (QWidget *w : {static_cast<QWidget *>(m_uid), static_cast<QWidget *>(m_pwd),
                       static_cast<QWidget *>(m_database), static_cast<QWidget *>(m_server),
                       static_cast<QWidget *>(m_drivers)})
        w->installEventFilter(this);

    connect(m_test, &QPushButton::clicked, this, &FrmODBC::cmdCeshi_Click);
    connect(m_ok, &QPushButton::clicked, this, &FrmODBC::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &FrmODBC::cmdCancel_Click);
    connect(m_dsn, qOverload<int>(&QComboBox::activated), this, [this] { cboDSNList_Click(); });

    GetDSNsAndDrivers();
}

void FrmODBC::GetDSNsAndDrivers()
{
    m_dsn->clear();
    m_dsn->addItem(kNone);
    m_dsn->addItems(postgresServiceNames());
    m_drivers->clear();
    m_drivers->addItem(kDriverPostgreSQL);
    m_drivers->addItem(kDriverSQLite);
    m_drivers->setCurrentIndex(0);
    m_dsn->setCurrentIndex(0);
    cboDSNList_Click();
}

bool FrmODBC::noneChosen() const
{
    return m_dsn->currentIndex() <= 0;
}

bool FrmODBC::sqliteChosen() const
{
    return noneChosen() && m_drivers->currentText() == kDriverSQLite;
}

void FrmODBC::cboDSNList_Click()
{
    const bool none = noneChosen();
    m_server->setEnabled(none);
    m_drivers->setEnabled(none);
    m_database->setEnabled(none);
    if (isVisible())
        focusNextChild();
}

bool FrmODBC::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString FrmODBC::CheckInput()
{
    bool complete;
    QString message;
    if (!noneChosen()) {
        complete = !m_uid->text().isEmpty();
        message = QStringLiteral("用户名不能为空!请重新输入!");
    } else if (sqliteChosen()) {
        // The embedded database is a file: no server and no login.
        complete = !m_database->text().isEmpty();
        message = QStringLiteral("填写的信息不完整!请重新输入!");
    } else {
        complete = !m_server->text().isEmpty() && !m_database->text().isEmpty()
            && !m_drivers->currentText().isEmpty() && !m_uid->text().isEmpty();
        message = QStringLiteral("填写的信息不完整!请重新输入!");
    }
    if (complete)
        return QStringLiteral("yes");
    msgBox(message, MsgButtons::Ok, MsgIcon::Information, kConnTitle, this);
    m_uid->setFocus();
    return QString();
}

QString FrmODBC::connectionString() const
{
    ConnectionSpec spec;
    if (noneChosen()) {
        spec.driver = m_drivers->currentText();
        spec.server = m_server->text();
    } else {
        spec.dsn = m_dsn->currentText();
    }
    spec.user = m_uid->text();
    spec.password = m_pwd->text();
    spec.database = databaseText();
    return spec.toString();
}

void FrmODBC::cmdCeshi_Click()
{
    if (CheckInput() != QLatin1String("yes"))
        return;
    WaitCursor busy;
    const QString text = connectionString();
    m_frame->setTitle(QStringLiteral("正在尝试连接数据库,请稍候......."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A test never makes an embedded database file: a missing one fails.
    Connection conn;
    const bool ok = conn.open(text, false);
    const QString description = conn.errorText();
    const ConnectFailure failure = conn.failure();
    m_frame->setTitle(QStringLiteral("连接值"));
    busy.release();
    if (ok) {
        conn.close();
        msgBox(QStringLiteral("测试通过！\n请保存连接参数！"), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("系统提示"), this);
        return;
    }
    QString message;
    QString title = kConnTitle;
    if (m_variant != Variant::Standard) {
        if (failure == ConnectFailure::LoginFailed) {
            message = m_variant == Variant::Web ? QStringLiteral("用户密码不正确，请再试一次！")
                                                : QStringLiteral("无效的参数，请再试一次！");
            title = QStringLiteral("操作提示");
        } else if (failure == ConnectFailure::Timeout) {
            message = QStringLiteral("连接数据源超时\n请重试！！");
        } else {
            message = description + QStringLiteral("\n请重试！！");
        }
    } else if (failure == ConnectFailure::LoginFailed) {
        message = QStringLiteral("用户密码不正确，请再试一次！详细信息如下：\n") + description;
        title = QStringLiteral("操作提示");
    } else if (failure == ConnectFailure::Timeout) {
        message = QStringLiteral("连接数据源超时，请重试！！详细信息如下：\n") + description;
    } else {
        message = QStringLiteral("连接失败，请重试！！详细信息如下：\n") + description;
    }
    msgBox(message, MsgButtons::Ok, MsgIcon::Information, title, this);
}

void FrmODBC::cmdOK_Click()
{
    if (CheckInput() != QLatin1String("yes"))
        return;
    const QString text = connectionString();
    QString error;
    if (m_variant == Variant::Web) {
        // The web catalogue's setting: stored and written out, never tested
        // and never made.
        QString note;
        if (!storeSetting(text, &error, &note)) {
            msgBox(QStringLiteral("设置出错！错误原因如下：\n") + error + QStringLiteral("\n请重新设置！"),
                   MsgButtons::Ok, MsgIcon::Information, kConnTitle, this);
            return;
        }
        msgBox(QStringLiteral("参数保存成功！可以开通web检索服务了！") + note, MsgButtons::Ok,
               MsgIcon::Information, QStringLiteral("操作提示"), this);
        accept();
        return;
    }
    if (sqliteChosen() && !QFileInfo::exists(databaseText())) {
        // The save is where an embedded database is made (with its schema).
        Connection made;
        if (!made.open(text, true, true)) {
            msgBox(made.errorText(), MsgButtons::Ok, MsgIcon::Information, kConnTitle, this);
            return;
        }
    }
    QString note;
    if (!storeSetting(text, &error, &note)) {
        msgBox(error, MsgButtons::Ok, MsgIcon::Information, kConnTitle, this);
        return;
    }
    if (m_variant == Variant::Standard) {
        gConnectionString = text;
        gServerName = m_server->text();
        gDatabaseName = databaseText();
        const QString program = programName().toLower();
        QString caption;
        QString owner;
        if (program == QLatin1String("searchdesk")) {
            owner = QStringLiteral("JsMain");
            caption = QStringLiteral("Korvel图书馆管理集成系统V4.1----------图书检索.......当前数据库：");
        } else if (program == QLatin1String("korvel")) {
            owner = QStringLiteral("MainForm");
            caption = QStringLiteral("Korvel图书馆管理集成系统V4.1.....当前数据库：");
        }
        if (!owner.isEmpty()) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == owner)
                    w->setWindowTitle(caption + databasePlace(sqliteChosen(), gServerName, gDatabaseName));
        }
    }
    accept();
}

void FrmODBC::cmdCancel_Click() { reject(); }

bool FrmODBC::storeSetting(const QString &text, QString *error, QString *)
{
    return writeConnectionSetting(text, error);
}

QString FrmODBC::databaseText() const
{
    // An embedded database is kept by its absolute path, so that every
    // program finds the same file whatever folder it starts in.
    const QString typed = m_database->text();
    if (sqliteChosen() && !typed.isEmpty())
        return QFileInfo(typed).absoluteFilePath();
    return typed;
}

} // namespace korvel
