#pragma once
#include <QDialog>

class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace korvel::dbkeeper {

// "选择目录": the folder picker of the backup setting — a folder tree Dir1
// and the read-only path box Text1 that shows the tree's folder. "确定"
// (Command1_1) writes the path box's text, trimmed, into *savePath; "取消"
// (Command1_0) and the close box leave it empty.
class PathFrm : public QDialog {
    Q_OBJECT
public:
    PathFrm(QString *savePath, QWidget *parent = nullptr);

    // Shows a folder in the tree and in the path box.
    void selectFolder(const QString &path);

private:
    void Command1_Click(int index);

    QString *m_savePath;
    QFileSystemModel *m_model;
    QTreeView *m_tree;
    QLineEdit *m_path;
};

} // namespace korvel::dbkeeper
