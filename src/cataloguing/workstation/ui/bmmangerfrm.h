#pragma once
#include "cataloguing/workstation/distinguishingmark.h"
#include "cataloguing/workstation/titlecatalogue.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace korvel {

// The title-and-copies form "图书编目": one stored title (zsk) and its
// copies (sck), shown, entered, changed and deleted. The form is always in
// one mode, doStatus:
//   "L"  a stored title is shown (title panel Picture2)
//   "E"  the shown title and its copies are edited
//   "N"  a new title;  "C"  copies added to the stored title nowZSKID
//   "W"  a further volume of the stored title nowZSKID
//   "G"  opened for the accepted order cgkIDs, before the order is read
//   "GN" / "GC"  a new title / copies from an accepted order
// Every mode but "L" and "G" shows the copy panel Picture3 with 保存.
//
// The copy grid Grid1 has one table row per copy (table row r is copy row
// r + 1) and the columns 0 mark " √ ", 1 barcode, 2 volume, 3 price,
// 4 location, 5 lendable (是/否), 6 status, 7 copy id (hidden; empty for a
// copy not stored). Other forms drive the form only through its public
// members, the load requests of cmdMove, grid_Fix and grid_Width.
class BMmangerfrm : public QWidget {
    Q_OBJECT
public:
    explicit BMmangerfrm(QWidget *parent = nullptr);
    ~BMmangerfrm() override;

    // The form that is open, if any (there is at most one).
    static BMmangerfrm *instance();

    // ---- Public members other forms read and write --------------------
    QString doStatus;   // the mode; "" while not loaded
    int nowZSKID = 0;   // title shown or added to; 0 none, -1 forces a reload by request 4
    int iFindZskid = 0; // the title that load request 4 shows
    int cgkIDs = 0;     // the accepted order being catalogued
    int iOldRows = 0;   // copy rows when 修改 was pressed (stored copies come first)
    // The stored copies as 修改 loaded them (those with a copy id), so that
    // the edit save tells the cataloguer's changes of a copy's state from
    // the loan desk's. Filled by editTitle(); empty outside mode "E".
    QList<CopyRow> loadedCopies;

    // ---- Behaviour that later parts of the workstation supply ---------
    // The form calls these when set and does nothing in their place
    // otherwise. Set once at program start (setHooks) for every form.
    struct Hooks {
        // 保存 (Command2(3)): the save of the current mode, with its checks.
        std::function<void(BMmangerfrm &)> save;
        // A title field txtZSK(index) gains the focus (after its text is selected).
        std::function<void(BMmangerfrm &, int index)> fieldEntered;
        // A title field txtZSK(index) loses the focus.
        std::function<void(BMmangerfrm &, int index)> fieldLeft;
        // Form_Load in mode "G" with an order id: reads the order into the
        // form and sets "GN" or "GC". Without it the form stays in "G".
        std::function<void(BMmangerfrm &)> loadFromOrder;
    };
    static void setHooks(const Hooks &hooks);
    static const Hooks &hooks();

    // ---- Life cycle ----------------------------------------------------
    // Form_Load: grid, code lists, mark list, then the order load (mode "G"
    // with an order) or the newest title in "L". Runs once, on the first
    // show at the latest.
    void formLoad();
    // Form_Activate: enables the class number, the book number and the gap
    // finder and unlocks the mark text by mode ("C" off and locked, "W" off,
    // others on). Runs on every activation of the window.
    void formActivate();

    // ---- Copy grid -----------------------------------------------------
    // Header format and header row; makes copy row 1 current.
    void grid_Fix();
    // Column widths: fixed ones, the barcode column takes the rest.
    void grid_Width();
    // Numbers the barcodes of copy rows 2 onward from the first (Alt+B);
    // reports a refusal in a message.
    void AutoBarcodes();
    // Numbers copy rows 2 onward from `first`; "" when done (or nothing to
    // do), else the reason, with the grid unchanged.
    QString FillBarcodes(const QString &first);
    // Fills, places and opens the pick list of the current cell.
    void ShowPickList();
    // Lays the cell editor over the current cell and focuses it.
    void OpenCellEditor();
    // Shows the pick button in the current cell of columns 4 to 6.
    void PlacePickButton();
    // Replaces the grid's rows by these copies (one empty row for none). A
    // copy not stored yet without a location takes the one the 藏址 box
    // shows.
    void setCopies(const QList<CopyRow> &copies);
    // Copy row `row` (table row) as the grid shows it.
    CopyRow copyAt(int row) const;
    // Appends `count` rows that copy volume, price, location, lendable and
    // status of the last row; barcode and copy id stay empty.
    void appendCopyRows(int count);

    // ---- Load requests and title buttons -------------------------------
    // Load request `index` (cmdMove Click): 0 first, 1 previous, 2 next,
    // 3 last, 4 the title iFindZskid, 5 the newest without a message.
    void cmdMove(int index);
    void catalogue();     // 编目  Command1(0): the pre-cataloguing search
    void editTitle();     // 修改  Command1(1)
    void deleteTitle();   // 删除  Command1(2)
    void locateTitle();   // 定位  Command1(3)
    void findTitle();     // 查询  Command1(4)
    void findGap();       // 查缺  cmdChaQue
    void showCard();      // 卡片  cmdKapian(0) and (1)
    // Shows the MARC editor window frmMarcBm modally, without a record.
    // No menu or button leads here.
    static void ShowMarcEditor();

    // ---- Copy panel ----------------------------------------------------
    void addCopy();       // 增加  Command2(0)
    void deleteCopies();  // 删除  Command2(1)
    void saveTitle();     // 保存  Command2(3): Hooks::save
    void cancelEdit();    // 取消  Command2(4)

    // ---- Fields ----------------------------------------------------------
    // The lists of Combo2(0) to Combo2(3) (and the locations of the pick list).
    void LoadCombos();
    // The punctuation list of comQFH, ":" selected.
    void LoadQfhList();
    // Adds the typed text of Combo2(i) to its code table after asking.
    void AddComboValue(int i);
    // The next book number of a class; reports a failed read and returns
    // what it reached.
    int GetZch(const QString &classCode);
    // Shows a stored mark in comQFH and Text2.
    void showMark(const QVariant &stored);
    // The mark to store for what comQFH and Text2 show.
    QString markValue() const;
    // Fills the title fields from a title load (TitleCatalogue::titleColumns order).
    void fillTitle(const QVariantList &values);
    // Shows the copy panel (true) or the title panel (false).
    void showCopyPanel(bool copyPanel);
    // Enables the class number, book number and gap finder.
    void setCallNumberEditable(bool on);

    QLineEdit *txtZSK(int index) const { return m_txt.value(index); }
    QComboBox *Combo2(int index) const { return m_combo.value(index); }
    QComboBox *comQFH() const { return m_qfh; }
    QLineEdit *Text2() const { return m_text2; }
    QTableWidget *Grid1() const { return m_grid; }
    QLineEdit *Text1() const { return m_text1; }
    QTableWidget *gList() const { return m_glist; }
    QToolButton *cList() const { return m_clist; }
    QWidget *Picture2() const { return m_picture2; }
    QWidget *Picture3() const { return m_picture3; }
    QPushButton *Command1(int index) const { return m_command1.value(index); }
    QPushButton *Command2(int index) const { return m_command2.value(index); }
    QPushButton *cmdKapian(int index) const { return m_kapian.value(index); }
    QPushButton *cmdMoveButton(int index) const { return m_move.value(index); }
    QPushButton *cmdChaQue() const { return m_chaque; }
    QPushButton *Command3() const { return m_command3; }
    // The locations offered by the pick list of column 4.
    QStringList bookplaceList() const { return m_bookplaces; }
    // True while the next character typed replaces the current cell.
    bool replaceOnType() const { return m_replaceOnType; }
    void setReplaceOnType(bool on) { m_replaceOnType = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    bool readOnlyGrid() const { return doStatus == QLatin1String("L"); }
    bool gridKeyPress(QKeyEvent *event);
    bool editorKeyPress(QKeyEvent *event);
    bool pickListKeyPress(QKeyEvent *event);
    void gridCellChanged(int row, int column, int previousRow, int previousColumn);
    void moveToNextRow();
    void choosePickEntry();
    void hideGridHelpers();
    void comboLostFocus(int i);
    // Gives the rows that are not stored copies and have no location the
    // location the 藏址 box shows, when it shows one.
    void placeNewCopies();
    void showError(const QString &detail);
    QList<int> selectedRows() const;

    QList<QLineEdit *> m_txt;
    QList<QComboBox *> m_combo;
    QComboBox *m_qfh = nullptr;
    QLineEdit *m_text2 = nullptr;
    QTableWidget *m_grid = nullptr;
    QLineEdit *m_text1 = nullptr;
    QTableWidget *m_glist = nullptr;
    QToolButton *m_clist = nullptr;
    QWidget *m_picture2 = nullptr;
    QWidget *m_picture3 = nullptr;
    QList<QPushButton *> m_move, m_command1, m_command2, m_kapian;
    QPushButton *m_chaque = nullptr;
    QPushButton *m_command3 = nullptr;

    QStringList m_bookplaces;
    DistinguishingMark m_mark;
    bool m_replaceOnType = false;
    bool m_loaded = false;
    bool m_editorBusy = false;
};

// Registers the form with the cataloguing main window and the
// accepted-orders list (catforms::registerTitleForm).
void registerTitleAndCopiesForm();

} // namespace korvel
