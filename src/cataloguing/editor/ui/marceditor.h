#pragma once
#include "cataloguing/editor/editorfiles.h"
#include "cataloguing/editor/entryaid.h"
#include "cataloguing/editor/gridediting.h"
#include "cataloguing/editor/gridrecord.h"
#include "cataloguing/editor/recordchecks.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <functional>

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace korvel {

// The content editor `richText`: multi-line so that the enlarged editor
// can wrap, with a typing limit (what the program sets stays whole) and
// pasted CR LF pairs dropped.
class MarcCellEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MarcCellEdit(QWidget *parent = nullptr);
    void setTypingLimit(int limit) { m_limit = limit; }
    int typingLimit() const { return m_limit; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int room() const;
    int m_limit = 0;
};

class MarcEditor;

// What a window that hosts the editor gives it: the controls (all inside
// Picture1 but the buttons), the controls an open cell editor locks, the
// width of the content column, the content limits, the ISBN test of 010 $a
// and the entry aids of Ctrl+E.
struct MarcEditorHost {
    QWidget *Picture1 = nullptr;
    QTableWidget *Grid1 = nullptr;
    MarcCellEdit *richText = nullptr;
    QLineEdit *Text1 = nullptr;
    QListWidget *zdList = nullptr;
    QListWidget *Zzdlist = nullptr;
    QList<QWidget *> cmdClick;
    int contentWidthTwips = 4700;
    marced::ContentLimits limits;
    marced::IsbnTest isbnTest;
    // Whether the host has an entry aid for a row kind, and the aid itself:
    // shown modally, it writes its result into editor.publicTouBiao or
    // editor.public100ZD (or leaves it as it was).
    std::function<bool(marced::EntryAid)> hasEntryAid;
    std::function<void(MarcEditor &editor, marced::EntryAid)> runEntryAid;
    marced::EditorFiles files;
};

// The entry aids of the leader and of 100 $a that both hosts offer (the
// standard aids, frmhelplr.h, unless a test sets others). run shows the aid
// over `owner` with the editor's member as its value; its OK writes
// through publicForm, the host.
struct EntryAids {
    std::function<bool(marced::EntryAid)> has;
    std::function<void(MarcEditor &editor, marced::EntryAid, marced::EntryAidReceiver &publicForm, QWidget *owner)>
        run;
};
void setEntryAids(const EntryAids &aids);
const EntryAids &entryAids();
// Points a host's entry-aid hooks at entryAids(), with the host as the
// aids' receiver and owner.
void useEntryAids(MarcEditorHost &host, marced::EntryAidReceiver &publicForm, QWidget *owner);

// The editor over a host's controls: grid parse and rebuild, the cell
// editors, the context menu, the pick lists and the check command. Every
// rule lives in the plain classes of cataloguing/editor; this class wires
// them to the widgets.
class MarcEditor : public QObject {
    Q_OBJECT
public:
    explicit MarcEditor(const MarcEditorHost &host, QObject *parent = nullptr);

    // ---- Members of every host ------------------------------------------
    QString publicTouBiao; // the leader
    QString public100ZD;   // 100 $a handed to and from its entry aid
    int nowRow = 0;
    int nowCol = 0;
    QString mouseFlag;     // "MouseDown" after a right press on the grid
    QString changeFlag;    // "yes" once the record was changed

    const MarcEditorHost &host() const { return m_host; }
    // Clears the edit state as a load does.
    void resetMembers();

    // ---- Grid --------------------------------------------------------------
    void ParseRecordToGrid(const QByteArray &record);
    void ResetGrid();
    void FormatGrid();
    void FitGrid();
    // The grid's rows as they stand; and replacing them.
    marced::MarcGrid grid() const;
    void showGrid(const marced::MarcGrid &grid);
    // The grid's current row (0: none).
    int currentRow() const;
    void setCurrentCell(int row, int column);

    // ---- Record out and checks ------------------------------------------
    // The rebuilt record, or empty after the failure message.
    QByteArray madeMyMarc();
    // The check command: the findings in the message list, or "校对通过！".
    void checkRecord();

    // ---- Events the host routes here --------------------------------------
    void gridKeyPress(int key);
    void gridClick();
    void gridDblClick();
    void gridMouseDown(Qt::MouseButton button);
    void ShowGridMenu();
    // Opens the one-line editor on column 1, 2 or 3 of the current row.
    void openOneLineEditor(int column);
    void LoadFieldList();
    void LoadSubfieldList(const QString &tag);

    // The cell editors' keys (also reached through the event filter).
    void richTextKeyPress(int key);
    void richTextEnlarge();
    void richTextDblClick();
    void text1KeyPress(int key);
    void pickListChoose(QListWidget *list);
    void closePickList(QListWidget *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setGridRow(int row, const marced::GridRow &cells);
    void insertGridRow(int row, const marced::GridRow &cells);
    void placeOverCell(QWidget *editor, int row, int column);
    void placeOverRightHalf(QWidget *editor);
    void lockHost(bool locked);
    void closeRichText();
    void entryAidHandOver();
    void showPickList(QListWidget *list, const QStringList &items);
    void deleteField(int r);
    void deleteSubfield(int r);
    void tell(const QString &text);

    MarcEditorHost m_host;
};

} // namespace korvel
