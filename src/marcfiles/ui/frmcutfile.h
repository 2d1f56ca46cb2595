#pragma once
#include "marcfiles/ui/marcfilewindow.h"

namespace korvel::marcfiles {

// "拆分机读目录文件": cuts one record file into files 700, 701 … of at most
// the chosen number of records, beside the target name.
class frmCutFile : public MarcFileWindow {
    Q_OBJECT
public:
    explicit frmCutFile(const MarcFileWindowSetup &setup = {}, QWidget *parent = nullptr);

    QLineEdit *Text1[2] = {};
    QPushButton *cmdSelect[2] = {};
    QLineEdit *Text2 = nullptr;
    QPushButton *cmdClick[2] = {};

    // The split job of "&D 拆分".
    void split();
};

} // namespace korvel::marcfiles
