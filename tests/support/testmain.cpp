// The main of every test executable: an offscreen QApplication with the
// programs' app-wide behaviour, private settings and data folders and the
// scripted seam (the test databases: support/dbtest.h).
#include "support/fakeui.h"
#include "common/passwords.h"
#include "common/schema.h"
#include "common/ui/programstart.h"
#include "common/ui/sublib.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class ResetSeam : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        korvel::test::fakeUi().reset();
        korvel::SubLib::setServerDateForTesting(QDateTime()); // the server's own clock
        korvel::SubLib::setConnectionFailureBox(true);         // as the work programs start
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = home.filePath(QString::fromLatin1(var));
        qputenv(var, dir.toLocal8Bit());
    }
    // Exports nobody placed go to the documents folder: the run's own.
    {
        QDir().mkpath(home.filePath(QStringLiteral("XDG_CONFIG_HOME")));
        QFile dirs(home.filePath(QStringLiteral("XDG_CONFIG_HOME/user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(home.filePath(QStringLiteral("Documents"))) + "\"\n");
    }
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("TZ", qgetenv("TZ").isEmpty() ? QByteArray("Asia/Shanghai") : qgetenv("TZ"));

    QApplication app(argc, argv);
    korvel::installSchema();
    // Hashing at the interactive cost is what makes password tests slow; the
    // cost itself is tested on its own (test_passwords.cpp).
    korvel::setCheapPasswordsForTesting(true);
    korvel::installAppBehaviour(app);
    korvel::setUi(&korvel::test::fakeUi());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetSeam);
    return RUN_ALL_TESTS();
}
