// WebDbConf: the save to the settings and to the web catalogue's file, and
// the test's short failure messages.
#include "utilities/webdbconf/ui/webodbcfrm.h"
#include "utilities/webdbconf/webconnfile.h"
#include "common/connectionstring.h"
#include "common/marc/marctext.h"
#include "common/protect.h"
#include "common/settings.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace korvel::test {
namespace {

using webdbconf::WebOdbcFrm;

void fill(WebOdbcFrm &f, const ConnectionSpec &s)
{
    f.findChild<QComboBox *>(QStringLiteral("cboDrivers"))->setCurrentText(s.driver);
    f.findChild<QLineEdit *>(QStringLiteral("txtServer"))->setText(s.server);
    f.findChild<QLineEdit *>(QStringLiteral("txtUID"))->setText(s.user);
    f.findChild<QLineEdit *>(QStringLiteral("txtPWD"))->setText(s.password);
    f.findChild<QLineEdit *>(QStringLiteral("txtDatabase"))->setText(s.database);
}

QString storedWebSetting()
{
    return getSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), kWebSettingKey);
}

ConnectionSpec webLogin()
{
    ConnectionSpec s;
    s.driver = kDriverPostgreSQL;
    s.server = QStringLiteral("db1");
    s.user = QStringLiteral("o'web");
    s.password = QStringLiteral("{p'w}");
    s.database = QStringLiteral("图书库");
    return s;
}

TEST(WebDbConf, SaveProtectsTheSettingAndWritesTheClearFileForTheOwnerOnly)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("web/imges")));
    const QString path = program.filePath(QStringLiteral("web/imges/korvelsoft.dll"));
    {
        QFile old(path); // an older, longer file is replaced whole
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'x'));
    }
    const QString suiteSetting = storedConnectionSetting();
    WebOdbcFrm f(program.path());
    EXPECT_EQ(f.filePath(), path);
    fill(f, webLogin());
    f.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("参数保存成功！可以开通web检索服务了！\n连接文件：") + path);
    EXPECT_EQ(f.result(), QDialog::Accepted);

    const QString stored = storedWebSetting();
    EXPECT_FALSE(stored.contains(QStringLiteral("p'w")));
    QString clear;
    ASSERT_TRUE(unprotectSecret(ConnectionSpec::parse(stored).password, &clear));
    EXPECT_EQ(clear, QStringLiteral("{p'w}"));
    EXPECT_EQ(storedConnectionSetting(), suiteSetting); // the suite's own setting is not touched

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The web catalogue's form: apostrophes doubled in the typed parts, no braces.
    EXPECT_EQ(file.readAll(),
              marc::toGbk(QStringLiteral("PROVIDER=MSDASQL;Driver=PostgreSQL;Server=db1;UID=o''web;PWD={p''w};"
                                         "Database=图书库;\r\n")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WebDbConf, MissingFolderFailsTheSaveButKeepsTheSetting)
{
    QTemporaryDir program;
    WebOdbcFrm f(program.path());
    fill(f, webLogin());
    f.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    const QString text = fakeUi().lastText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("设置出错！错误原因如下：\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(program.filePath(QStringLiteral("web/imges")))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n请重新设置！"))) << text.toStdString();
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("管理系统操作提示"));
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_FALSE(storedWebSetting().isEmpty());
    EXPECT_FALSE(QDir(program.filePath(QStringLiteral("web"))).exists());

    // A character that GBK cannot hold would reach the file changed: refused.
    QString error;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("web/imges")));
    EXPECT_FALSE(webdbconf::writeWebConnectionFile(program.filePath(QStringLiteral("web/imges/korvelsoft.dll")),
                                                   QStringLiteral("PWD=\U0001F600;"), &error));
    EXPECT_FALSE(QFile::exists(program.filePath(QStringLiteral("web/imges/korvelsoft.dll"))));
}

TEST(WebDbConf, ATypedPartWithASemicolonIsRefusedAndNothingWritten)
{
    struct Case {
        const char *name;
        QString ConnectionSpec::*part;
        QString label;
    };
    const Case cases[] = {{"server", &ConnectionSpec::server, QStringLiteral("服务器")},
                          {"user", &ConnectionSpec::user, QStringLiteral("用户名")},
                          {"password", &ConnectionSpec::password, QStringLiteral("密码")},
                          {"database", &ConnectionSpec::database, QStringLiteral("数据库")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir program;
        ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("web/imges")));
        const QString before = storedWebSetting();
        WebOdbcFrm f(program.path());
        ConnectionSpec s = webLogin();
        s.*c.part = QStringLiteral("a;b");
        fill(f, s);
        f.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        const QString text = fakeUi().lastText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("设置出错！错误原因如下：\n") + c.label + QStringLiteral("中有分号")))
            << text.toStdString();
        EXPECT_NE(f.result(), QDialog::Accepted);
        EXPECT_EQ(storedWebSetting(), before);
        EXPECT_FALSE(QFile::exists(f.filePath()));
    }
}

TEST(WebDbConf, AProgramFolderThatCannotBeWrittenSavesIntoTheUsersOwnFolder)
{
    // The installed program's folder is not the user's to write: the file
    // goes below the user's data folder, whose web/imges the program makes
    // at its start, for the owner alone.
    QTemporaryDir program;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir(user + QStringLiteral("/web")).removeRecursively();
    WebOdbcFrm f(program.filePath(QStringLiteral("not-a-folder")));
    const QString imges = user + QStringLiteral("/web/imges");
    EXPECT_EQ(f.filePath(), imges + QStringLiteral("/korvelsoft.dll"));
    for (const QString &folder : {user + QStringLiteral("/web"), imges}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
    }
    fill(f, webLogin());
    f.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(f.result(), QDialog::Accepted) << fakeUi().lastText().toStdString();
    QFile file(f.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              marc::toGbk(QStringLiteral("PROVIDER=MSDASQL;Driver=PostgreSQL;Server=db1;UID=o''web;PWD={p''w};"
                                         "Database=图书库;\r\n")));
    QDir(user + QStringLiteral("/web")).removeRecursively();
}

class WebDbConfTest : public DbTest {};

TEST_P(WebDbConfTest, AWrongPasswordOnTestGetsTheShortLoginMessage)
{
    if (backend() == Backend::SQLite)
        GTEST_SKIP() << "the embedded database has no login";
    QTemporaryDir program;
    const QString before = storedWebSetting();
    WebOdbcFrm f(program.path());
    ConnectionSpec s = spec();
    fill(f, s);
    f.findChild<QPushButton *>(QStringLiteral("cmdCeshi"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("测试通过！\n请保存连接参数！"));
    s.password = QStringLiteral("wrong");
    fill(f, s);
    f.findChild<QPushButton *>(QStringLiteral("cmdCeshi"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("用户密码不正确，请再试一次！"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_EQ(storedWebSetting(), before); // a test stores nothing
}

KORVEL_DB_TESTS(WebDbConfTest);

} // namespace
} // namespace korvel::test
