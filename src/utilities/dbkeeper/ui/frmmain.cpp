#include "utilities/dbkeeper/ui/frmmain.h"

#include "utilities/dbkeeper/ui/createfrm.h"
#include "utilities/dbkeeper/ui/restorefrm.h"
#include "utilities/dbkeeper/ui/shezhifrm.h"
#include "common/brand.h"
#include "common/ui/frmlook.h"

#include <QToolBar>

namespace korvel::dbkeeper {

namespace {

template <typename Form>
FormRegistry::Factory factory()
{
    return [](QWidget *parent, int) -> QWidget * { return new Form(parent); };
}

} // namespace

FrmMain::FrmMain(QWidget *parent)
    : WorkMainWindow(QStringLiteral("frmMain"),
                     QStringLiteral("[%1]---------------数据库处理工具").arg(Brand::current().brandWord), parent)
{
    QToolBar *bar = addMainToolBar();
    const struct {
        const char *caption;
        const char *key;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {"创建数据库", "made", QStyle::SP_DriveHDIcon},
        {"恢复数据库", "restore", QStyle::SP_BrowserReload},
        {"数据库备份设置", "autosave", QStyle::SP_DialogSaveButton},
        {"退出程序", "quit", QStyle::SP_DialogCloseButton},
    };
    for (const auto &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        addToolButton(bar, QString::fromUtf8(b.caption), key, b.icon, false, [this, key] { Toolbar1_ButtonClick(key); });
    }
    // The start-up picture on every start; its choice is never read here.
    FrmLook::showClosableIn(mdiArea(), QStringLiteral("DbKeeper"));
}

void FrmMain::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("made"))
        showOwnWindow(QStringLiteral("Createfrm"), factory<Createfrm>(), true);
    else if (key == QLatin1String("restore"))
        showOwnWindow(QStringLiteral("Restorefrm"), factory<Restorefrm>(), true);
    else if (key == QLatin1String("autosave"))
        showOwnWindow(QStringLiteral("shezhifrm"), factory<Shezhifrm>(), true);
    else if (key == QLatin1String("quit"))
        close(); // no question: every window closes and the program ends
}

} // namespace korvel::dbkeeper
