#pragma once
#include "common/ui/workmainwindow.h"

namespace korvel::dbkeeper {

// DbKeeper's main window "[<brand word>]---------------数据库处理工具": the
// start-up picture at every start and the toolbar Toolbar1 with the keys
// "made" (Createfrm), "restore" (Restorefrm), "autosave" (shezhifrm) and
// "quit". Each task form opens once, owned by the window; pressing its key
// again brings it forward.
class FrmMain : public WorkMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget *parent = nullptr);

    // What a toolbar key does.
    void Toolbar1_ButtonClick(const QString &key);
};

} // namespace korvel::dbkeeper
