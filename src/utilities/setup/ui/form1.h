#pragma once
#include <QWidget>

class QLabel;

namespace korvel::setup {

// The installation wizard's one window: the installation notes for this
// platform, and a menu whose entry "◆安装Korvel图书馆管理集成系统" installs
// the suite's package of the kit and whose entry "退出安装" ends it.
//
// The kit: its start `setup` (packaging/setup), and korvel40/ with the
// package korvel.deb and this wizard. The install entry runs the kit's start
// as `sh setup --install`, which installs the package with apt through the
// route the PC offers (pkexec on a desktop, sudo in a terminal); its exit
// status tells whether the package was installed, or why apt never ran. Where it was not, the
// wizard names the command that installs it and stays open.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // kitFolder: the folder that holds setup and korvel40/.
    explicit Form1(const QString &kitFolder, QWidget *parent = nullptr);

    // The suite's package that entry 3 installs: korvel40/korvel.deb.
    QString packagePath() const;
    // The kit's start that installs it: setup beside korvel40/.
    QString installerPath() const;

    // A menu entry clicked (3: install the package, 4: quit).
    void Label3_Click(int index);

    // What became of an install that the kit's start ended with `status`
    // (-1: it could not be run): "apt的退出码 100", or, where apt never ran,
    // no route to the administrator's rights (3) or a refused password (4).
    static QString installOutcome(int status, const QString &installer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Entries 0..4 back to their colours at rest after the first hover:
    // the package entry green, the quit entry green.
    void restColours();
    void setColour(QLabel *label, const QColor &colour);

    QString m_folder;
    QLabel *m_image;
    QLabel *m_menu[5] = {};
};

} // namespace korvel::setup
