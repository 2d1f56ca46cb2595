#pragma once
#include "cataloguing/copycat/copycatsettings.h"
#include "cataloguing/copycat/precataloguesearch.h"
#include "cataloguing/copycat/remotesearch.h"
#include "cataloguing/copycat/titleformfill.h"
#include "common/ui/ctooltip.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace korvel {

class BMmangerfrm;

// The pre-cataloguing search "图书编目查询". Before a title is catalogued
// the cataloguer looks it up by ISBN or by title in the main catalogue and,
// when switched on, in the copy-cataloguing store; from the hits the form
// starts the title-and-copies form as a blank new title (新书), a new title
// copied from a hit (套录), more copies of a catalogued title (复本) or a
// further volume of one (多卷书套录), and closes. Opened modally by the
// title-and-copies form's 编目.
//
// When nothing is found locally and 启用远程编目 is ticked, the search goes
// on to the remote Z39.50 database chosen in the server tree (table
// `server`), or through the built-in service's chain when the chosen host
// is the installation's built-in service host.
class BmccFrm : public QDialog {
    Q_OBJECT
public:
    // titleForm is the form the hand-overs fill (the open one when null).
    explicit BmccFrm(BMmangerfrm *titleForm, QWidget *parent = nullptr);
    ~BmccFrm() override;

    // The search (查询数据, Enter in Text1). Refusals and "nothing found"
    // are told in a message; the list keeps its rows after a refusal.
    // The local hits come a batch at a time: the first at once, the next
    // whenever the list is scrolled to its last row (moreHits()).
    void SearchSources();
    void moreHits();
    // The detail lines of a catalogued title for the tooltip; "" when the
    // database cannot be opened or the title is gone.
    QString TitleDetailText(int id);
    // The header format and the column widths of the list.
    void FormatGrid();
    void grid_Width();
    // The row-click handling: selects the current row, sets 复本 and
    // 多卷书套录 and the detail tooltip by the row's source.
    void rowClicked();

    // The fills of the title-and-copies form. Each writes the title fields,
    // one empty copy row and the mode; the database fills answer false
    // (after a message, nothing written) when the title or row is gone or
    // the database fails.
    void FillBlank(bool byTitle, const QString &text);
    // 套录 of a remote row, by the record's format (zoom::recordFormat):
    // a CNMARC record by its subfields, a MARC 21 record by MARC 21's tags;
    // false (nothing written) for no MARC record (a message names the format,
    // the syntax the server named) or a rendered record the conversion
    // refuses (the conversion has told why).
    bool FillFromRemote(const QString &rendered, const QString &syntax = QString());
    bool FillFromLocal(int source, int zskid);
    bool FillForCopies(int zskid);
    bool FillForVolume(int zskid);

    // The hand-over buttons on the current row: 新书, 套录, 复本, 多卷书套录.
    // Each fills the title form, shows its copy panel, closes this form and
    // focuses the field to complete; a row they do not apply to is refused
    // silently.
    void newTitle();
    void copyTitle();
    void addCopies();
    void nextVolume();

    // Check1 / Check2 clicked: stores the option.
    void check1Clicked();
    void check2Clicked();
    // 参数设置: shows or hides the remote-server panel.
    void toggleServerPanel();
    // 设为默认远程数据库: stores the selected server as the default.
    void setDefaultServer();

    // The server tree (TreeView1) and databaseEntries, from table server.
    void LoadServerTree();
    // A click on a node of the tree: a database node selects its database,
    // a server node selects none.
    void nodeClicked(QTreeWidgetItem *node);
    // The remote search of one database, and through the built-in chain.
    void Test(const QString &query, const QString &host, const QString &port, const QString &database,
              const QString &user, const QString &password);
    void qvTest(const QString &query);
    // 测试连接: the selected database, or the built-in chain for its host.
    void testConnection();
    void TestConnect();
    void qvTestConnect(const QString &query);
    // Empties the result list to its header and one blank row.
    void formatGrid1();
    // True when host is the installation's built-in service host.
    static bool isBuiltInHost(const QString &host);

    // One selectable database per database node, by the node's tag.
    QList<RemoteServer> databaseEntries;

    // Shows a remote row's record text (double-click, popup "查看marc数据").
    // The message-list window plugs in here; without a viewer nothing shows.
    using RecordViewer = std::function<void(QWidget *parent, const QString &record)>;
    static void setRecordViewer(RecordViewer viewer);

    // The selected remote server (selServerName … selServerLogin).
    RemoteServer selectedServer;

    QTableWidget *Grid1() const { return m_grid; }
    QLineEdit *Text1() const { return m_text1; }
    QLineEdit *Text2() const { return m_text2; }
    QLineEdit *Text3() const { return m_text3; }
    QRadioButton *Option1(int index) const { return m_options.value(index); }
    QCheckBox *Check1() const { return m_check1; }
    QCheckBox *Check2() const { return m_check2; }
    QCheckBox *Check3() const { return m_check3; }
    QPushButton *Command1(int index) const { return m_command1.value(index); }
    QPushButton *cmdNew() const { return m_cmdNew; }
    QPushButton *Command2() const { return m_command2; }
    QPushButton *Command3() const { return m_command3; }
    QPushButton *cmdCeshiConnect() const { return m_ceshi; }
    QGroupBox *Frame2() const { return m_frame2; }
    QTreeWidget *TreeView1() const { return m_tree; }
    // The detail tooltip of the list (null before the first local row).
    cTooltip *gridTip() const { return m_tip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The next batch of local hits after after (none: the first); false
    // when it could not be read (the reason is shown).
    bool readHits(const CatalogueHit *after, QList<CatalogueHit> *hits);
    void appendHits(const QList<CatalogueHit> &hits);
    void buildUi();
    void formLoad();
    void showServer();
    QString cell(int row, int column) const;
    bool isRemoteRow(int row) const;
    void showRemoteHits(const QList<RemoteHit> &hits);
    void noRemoteHits(bool tell);
    // The list and buttons after a remote search; a failure is told, after
    // the records fetched before it when there are any, and otherwise, with
    // emptyOnFailure, after the list is emptied.
    void showRemoteOutcome(const RemoteOutcome &out, bool emptyOnFailure);
    void showRemoteRecord();
    void gridMenu();
    void applyFill(const TitleFormFill &fill);
    bool fillFailed(TitleFormFiller::Result result, const QString &error, int zskid);
    // Runs one database fill of the title `zskid` on a new connection and
    // hands it over; false (after its message) when it did not fill.
    using DatabaseFill = std::function<TitleFormFiller::Result(TitleFormFiller &, TitleFormFill *)>;
    bool fillFromDatabase(int zskid, const DatabaseFill &read);
    void handedOver(int focusField);
    void setFormHeight(int twips);
    BMmangerfrm *titleForm() const;

    QPointer<BMmangerfrm> m_titleForm;
    QTableWidget *m_grid = nullptr;
    // The local search the list shows, while hits may follow.
    struct Searched {
        bool byIsbn = false;
        bool withCopyStore = false;
        QString text;
    } m_searched;
    bool m_moreHits = false;
    CatalogueHit m_lastHit;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QLineEdit *m_text3 = nullptr;
    QList<QRadioButton *> m_options;
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QCheckBox *m_check3 = nullptr;
    QList<QPushButton *> m_command1;
    QPushButton *m_cmdNew = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QPushButton *m_ceshi = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QTreeWidget *m_tree = nullptr;
    QPointer<cTooltip> m_tip;
    std::unique_ptr<BuiltInChain> m_searchChain;
    std::unique_ptr<BuiltInChain> m_testChain;
};

// Registers the form with the title-and-copies form's 编目 (catforms
// entry "BmccFrm"). Called once at program start.
void registerPreCataloguingSearch();

} // namespace korvel
