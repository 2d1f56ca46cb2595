// The message-list window and its report file "errorlog.txt".
#include "cataloguing/copycat/zoom/renderedrecord.h"
#include "cataloguing/editor/messagelog.h"
#include "cataloguing/editor/ui/frmmessage.h"
#include "common/folders.h"
#include "common/marc/marctext.h"
#include "common/messagereporter.h"
#include "support/fakeui.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace korvel;
using korvel::test::fakeUi;

namespace {

QString readGbk(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? marc::fromGbk(f.readAll()) : QString();
}

} // namespace

TEST(MessageLog, EverySaveAppendsOneBlockWithItsTimeLine)
{
    QTemporaryDir dir;
    const QString folder = AddBackslash(dir.path());
    const QDateTime t1(QDate(2024, 3, 5), QTime(8, 7, 6));
    const QDateTime t2(QDate(2024, 3, 5), QTime(8, 7, 9));
    ASSERT_TRUE(MessageLog::SaveMessages(folder, QStringLiteral("第1行\r\n"), t1));
    ASSERT_TRUE(MessageLog::SaveMessages(folder, QString(), t2));
    EXPECT_EQ(readGbk(folder + QStringLiteral("errorlog.txt")),
              QStringLiteral("【操作时间：2024-03-05 08:07:06】\r\n第1行\r\n\r\n"
                             "【操作时间：2024-03-05 08:07:09】\r\n\r\n"));

    QString error;
    EXPECT_FALSE(MessageLog::SaveMessages(folder + QStringLiteral("missing/"), QStringLiteral("x"), t1, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A report holding letters GBK lacks (a UTF-8 record's, a rare name's) keeps
// them: its block is GB18030, whose Chinese text has GBK's bytes, and the
// suite reads the file back whole; a GBK block beside it stays GBK.
TEST(MessageLog, LettersGbkLacksAreWrittenWholeInGb18030)
{
    QTemporaryDir dir;
    const QString folder = AddBackslash(dir.path());
    const QDateTime t(QDate(2024, 3, 5), QTime(8, 7, 6));
    const QString plain = QStringLiteral("数据结构\r\n");
    const QString letters = QStringLiteral("200 1  $a 数据结构 Straße ς İ \u212A \U0001F600 王\U00020000明\r\n");
    ASSERT_TRUE(MessageLog::SaveMessages(folder, plain, t));
    ASSERT_TRUE(MessageLog::SaveMessages(folder, letters, t));
    QFile f(folder + QStringLiteral("errorlog.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString head = QStringLiteral("【操作时间：2024-03-05 08:07:06】\r\n");
    const QByteArray first = marc::toGbk(head + plain + QStringLiteral("\r\n"));
    ASSERT_TRUE(bytes.startsWith(first));
    EXPECT_FALSE(bytes.contains('?'));
    EXPECT_TRUE(bytes.contains(marc::toGbk(QStringLiteral("数据结构 Stra"))));
    QStringDecoder gb18030("GB18030");
    EXPECT_EQ(gb18030.decode(bytes.mid(first.size())), head + letters + QStringLiteral("\r\n"));
    EXPECT_EQ(marc::fromGbk(bytes), head + plain + QStringLiteral("\r\n") + head + letters + QStringLiteral("\r\n"));
}

TEST(FrmMessage, FormShowsTheReportAndSavesItBesideTheProgram)
{
    FrmMessage form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("信息清单"));
    auto *save = form.findChild<QPushButton *>(QStringLiteral("cmdClick_0"));
    auto *quit = form.findChild<QPushButton *>(QStringLiteral("cmdClick_1"));
    ASSERT_TRUE(save && quit && form.findChild<QTextEdit *>(QStringLiteral("messageText")));
    EXPECT_EQ(save->text(), QStringLiteral("&S 保存"));
    EXPECT_EQ(quit->text(), QStringLiteral("&Q 退出"));

    form.setReport(QStringLiteral("甲\r\n乙"));
    EXPECT_EQ(form.report(), QStringLiteral("甲\r\n乙"));
    const QString path = writableProgramFolder() + QStringLiteral("errorlog.txt");
    QFile::remove(path);
    save->click();
    EXPECT_TRUE(readGbk(path).endsWith(QStringLiteral("】\r\n甲\r\n乙\r\n")));
    QFile::remove(path);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text,
              QStringLiteral("报告列表保存在文件") + writableProgramFolder() + QStringLiteral("errorlog.txt中"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Information);

    FrmMessage remote(nullptr, FrmMessage::Variant::RemoteDesk);
    EXPECT_EQ(remote.windowTitle(), QStringLiteral("报告清单"));
}

TEST(FrmMessage, RecordRoutinesReportThroughTheWindow)
{
    installMessageListReporter();
    QString shown;
    fakeUi().dialogHandlers[QStringLiteral("frmMessage")] = [&](QDialog *d) {
        shown = static_cast<FrmMessage *>(d)->report();
        return 0;
    };
    fakeUi().answers.push_back(MsgResult::Yes);
    const QString rendered = QStringLiteral("200 1  $a AB\n");
    EXPECT_EQ(zoom::RenderedToIso2709(rendered), QString());
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(shown, QStringLiteral("200 1  $a AB\r\n"));
    setMessageReporter(nullptr);
}

TEST(FrmMessage, EachSaveAppendsABlockAndRecDeskReplacesTheFile)
{
    const QString path = writableProgramFolder() + QStringLiteral("errorlog.txt");
    QFile::remove(path);
    FrmMessage form;
    form.setReport(QStringLiteral("Error:200字段（不可重复字段）重复！\r\n"));
    auto *save = form.findChild<QPushButton *>(QStringLiteral("cmdClick_0"));
    save->click();
    save->click();
    const QString twice = readGbk(path);
    EXPECT_EQ(twice.count(QStringLiteral("【操作时间：")), 2);
    EXPECT_TRUE(twice.contains(QStringLiteral("】\r\nError:200字段（不可重复字段）重复！\r\n\r\n【操作时间：")));
    EXPECT_TRUE(twice.endsWith(QStringLiteral("重复！\r\n\r\n")));

    FrmMessage rec(nullptr, FrmMessage::Variant::RecDesk);
    EXPECT_EQ(rec.windowTitle(), QStringLiteral("报告清单"));
    auto *recSave = rec.findChild<QPushButton *>(QStringLiteral("cmdClick_0"));
    EXPECT_EQ(recSave->text(), QStringLiteral("&S 保存报告"));
    rec.setReport(QStringLiteral("第一份"));
    recSave->click();
    rec.setReport(QStringLiteral("第二份"));
    recSave->click();
    EXPECT_EQ(readGbk(path), QStringLiteral("第二份\r\n"));
    QFile::remove(path);
    ASSERT_EQ(fakeUi().messages.size(), 4u);
    EXPECT_EQ(fakeUi().messages[3].text, QStringLiteral("报告列表保存在文件") + writableProgramFolder() + QStringLiteral("errorlog.txt中"));
}

TEST(FrmMessage, AProgramFolderThatCannotBeWrittenGivesTheUsersDataFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(writableFolderFor(dir.path()), AddBackslash(dir.path()));
    const QString other = writableFolderFor(dir.filePath(QStringLiteral("missing")));
    EXPECT_NE(other, AddBackslash(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(QFileInfo(other).isDir());
    EXPECT_TRUE(other.endsWith(QLatin1Char('/')));
    ASSERT_TRUE(MessageLog::SaveMessages(other, QStringLiteral("x")));
    EXPECT_TRUE(readGbk(other + QStringLiteral("errorlog.txt")).endsWith(QStringLiteral("】\r\nx\r\n")));
    QFile::remove(other + QStringLiteral("errorlog.txt"));
    if (::geteuid() != 0) { // root writes anywhere
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(writableFolderFor(dir.path()), other);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}
