#include "utilities/dbkeeper/ui/createfrm.h"

namespace korvel::dbkeeper {

namespace {

TaskForm::Texts createTexts()
{
    TaskForm::Texts t;
    t.caption = QStringLiteral("创建数据库");
    t.action = QStringLiteral("创建数据库( &D )");
    t.topLabel = QStringLiteral("本工具只能在服务器上运行，用来在数据库服务器上创建数据库(先装图书管理系统)。\n"
                                "请确保数据库服务器已经运行；内置数据库(SQLite)只需选择要创建的数据库文件。");
    t.help = {QStringLiteral("如果在正确输入参数的情况下，仍无法创建数据库，请用数据库管理员身份运行如下命令："),
              QStringLiteral("createdb -T template0 -E UTF8 --lc-collate=C --lc-ctype=C.UTF-8 \"libdata41\"，"
                             "然后运行任一程序连接该数据库，程序会创建所有的表。"),
              QStringLiteral("参数是要创建的数据库名，视具体情况可以变化。")};
    t.testSuccess = QStringLiteral("测试通过！可以连接到sql server！\r\n请创建数据库！！");
    t.progress = QStringLiteral("----------正在准备创建数据库,请稍候.......");
    t.timeout = QStringLiteral("创建数据库失败，超时！请重试！");
    t.general = QStringLiteral("创建数据库失败，错误未知！请重试！");
    return t;
}

} // namespace

Createfrm::Createfrm(QWidget *parent)
    : TaskForm(parent, QStringLiteral("Createfrm"), createTexts(),
               {{5, QStringLiteral("要创建数据库的名称："), QStringLiteral("libdata41"), QString()}}, 5)
{
}

std::function<TaskResult()> Createfrm::task()
{
    return [spec = login(), name = trimmed(5)] { return createDatabase(spec, name); };
}

QString Createfrm::successMessage() const
{
    return QStringLiteral("在服务器【%1】上成功创建了数据库【%2】").arg(trimmed(0), trimmed(5));
}

} // namespace korvel::dbkeeper
