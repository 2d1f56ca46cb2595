#pragma once
#include "cataloguing/copycat/remotesearch.h"
#include "cataloguing/copycat/serverlist.h"

#include <QDialog>
#include <QList>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvel {

// Where a server list lives and how its test runs. Empty members keep
// CatDesk's: the shared database through OpenConnection, passwords under the
// installation's key, and its own test. The Z39.50 client gives its local
// store, the user's key and its test with the service chain.
struct ServerListHost {
    // Opens the store on conn; false after its own message.
    std::function<bool(Connection &)> openStore;
    ServerList::Secrets secrets = ServerList::Secrets::Installation;
    // The test of the fields (the database cut at its first ","): Hits when
    // the target answered, otherwise the message to show.
    std::function<RemoteOutcome(const RemoteServer &fields)> test;
};

// The remote server list "编目服务器参数设置" (table `server`): add, change,
// test and delete the Z39.50 servers the pre-cataloguing search offers. The
// node-name box Text1(0) enabled means add mode (a new entry being typed),
// disabled means edit mode (the entry selected in List1). The built-in entry
// cannot be deleted and shows its fields read-only. Opened modally by the
// cataloguing main window (远程编目服务器参数).
class dataServer : public QDialog {
    Q_OBJECT
public:
    explicit dataServer(QWidget *parent = nullptr, ServerListHost host = {});

    // Validates and normalises the fields (name in lower case, "Default"
    // database, "210" port); "yes" when they may be saved, "" after its
    // message (the focus on the field at fault).
    QString CheckServerInput();
    // The connection test of the fields as they stand, saved or not.
    void Test();

    // The buttons cmdSelect(0 to 4): add, delete, test, save, close.
    void addServer();
    void deleteServer();
    void saveServer();
    // The list's click handling: shows the selected entry in edit mode.
    void listClicked();
    // The right-click menu of the list (测试连接, 删除) on the selected item.
    void listMenu();

    QListWidget *List1() const { return m_list; }
    QLineEdit *Text1(int index) const { return m_text.value(index); }
    QPushButton *cmdSelect(int index) const { return m_buttons.value(index); }

    // Closing (退出, the window's close button, Esc) asks "确实要退出吗？".
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void formLoad();
    bool openStore(Connection &conn) const;
    bool addMode() const;
    QStringList fields() const;
    void setFields(const QStringList &values);

    ServerListHost m_host;
    QListWidget *m_list = nullptr;
    QList<QLineEdit *> m_text;
    QList<QPushButton *> m_buttons;
};

// Registers the form with the cataloguing main window (catforms entry
// "dataServer"). Called once at program start.
void registerServerList();

} // namespace korvel
