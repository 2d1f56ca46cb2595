#pragma once
#include <QWidget>

class QLabel;

namespace korvel::setup {

// The installation wizard's one window: the installation notes for this
// platform, and a menu whose entry "◆安装Korvel图书馆管理集成系统" opens the
// suite's package beside the wizard and whose entry "退出安装" ends it.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // programFolder: where the wizard looks for the package.
    explicit Form1(const QString &programFolder, QWidget *parent = nullptr);

    // The suite's package that entry 3 opens: korvel40/korvel.deb beside the
    // wizard.
    QString packagePath() const;

    // A menu entry clicked (3: open the package, 4: quit).
    void Label3_Click(int index);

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
