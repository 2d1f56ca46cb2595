#pragma once
#include "marcfiles/ui/marcfilewindow.h"

class QListWidget;

namespace korvel::marcfiles {

// "合并机读目录文件": copies the records of the listed files, in list order,
// into one target file.
class frmUnionFile : public MarcFileWindow {
    Q_OBJECT
public:
    explicit frmUnionFile(const MarcFileWindowSetup &setup = {}, QWidget *parent = nullptr);

    QListWidget *List1 = nullptr;
    QPushButton *cmdSelect[2] = {};
    QLineEdit *Text1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClick[2] = {};

    // The merge job of "&D 合并".
    void merge();
};

} // namespace korvel::marcfiles
