#pragma once
#include <QDialog>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace korvel::recordfiles {

// The file-choice dialog "请选择机读目录文件": the path box, "&O 浏览" and,
// in Frame1, "&S 查看机读目录" (opens the import form on the file) and
// "&Q 退出". It stays open for another file.
class frmSelectMFile : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectMFile(QWidget *parent = nullptr);

    QLineEdit *Text1 = nullptr;
    QPushButton *cmdLL = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPushButton *cmdClick[2] = {};

    void browse();
    void view();
};

} // namespace korvel::recordfiles
