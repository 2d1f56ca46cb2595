#include "launcher/launcherprograms.h"

#include <QDir>

namespace korvel {

namespace {

// On Windows the programs were "<Name>.EXE"; here they are the executables
// "<Name>" built beside the launcher.
QString executableOf(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

LauncherProgram make(int index, int position, const char *caption, const char *file, const char *message)
{
    const QString fileName = QString::fromLatin1(file);
    return {index, position, QString::fromUtf8(caption), fileName, executableOf(fileName),
            QString::fromUtf8(message)};
}

} // namespace

const QList<LauncherProgram> &launcherPrograms()
{
    static const QList<LauncherProgram> programs = {
        make(0, 1, "图书采购", "BuyDesk.EXE", "不能运行采购子系统,请与管理员联系。    "),
        make(1, 2, "编目入库", "CatDesk.EXE", "不能运行编目子系统,请与管理员联系。    "),
        make(2, 3, "图书流通", "CircDesk.EXE", "不能运行流通子系统,请与管理员联系。    "),
        make(3, 4, "馆藏检索", "SearchDesk.EXE", "不能运行检索子系统,请与管理员联系。    "),
        make(4, 6, "系统设置", "AdminDesk.EXE", "不能运行系统设置子系统,请与管理员联系。    "),
        make(5, 5, "期刊管理", "SerialDesk.EXE", "不能运行期刊子系统,请与管理员联系。    "),
        make(6, 7, "Marc工具", "RecDesk.exe", "不能运行Marc工具,请与管理员联系。    "),
    };
    return programs;
}

QString launcherProgramPath(const QString &folder, const LauncherProgram &program)
{
    return QDir(folder).filePath(program.executable);
}

} // namespace korvel
