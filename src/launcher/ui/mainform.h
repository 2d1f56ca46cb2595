#pragma once
#include <QWidget>

class QFrame;
class QLabel;

namespace korvel {

// The launcher's window ("Korvel图书馆管理集成系统V4.1"): seven tiles that
// start the suite's programs from the launcher's folder with the single
// argument "Stock", an icon that re-enters the connection settings and a
// label that opens the About box. It opens no database connection.
class MainForm : public QWidget {
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);

    // The folder the programs are started from (the launcher's own by default).
    void setProgramFolder(const QString &folder) { m_folder = folder; }
    QString programFolder() const { return m_folder; }

    // Starts the program of tile index; on failure shows the tile's message.
    // True when the program was started.
    bool startProgram(int index);

    // Raises the tile index (and lowers every other); -1 lowers all.
    void raiseTile(int index);
    // The raised tile, or -1.
    int raisedTile() const;

    // The connection-settings dialog (Image4).
    void Image4_Click();
    // The About box (Label2).
    void Label2_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_folder;
    QLabel *m_background = nullptr;
    QFrame *m_plain[7] = {};
    QFrame *m_raised[7] = {};
    QLabel *m_raisedIcon[7] = {};
    QLabel *m_raisedCaption[7] = {};
    QLabel *m_settings = nullptr;
    QLabel *m_about = nullptr;
};

} // namespace korvel
