#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel::marced {

// The window that opened an entry aid and takes its result: the aid's OK
// writes through it, Cancel and the close box write nothing. The opener
// sets its own member to the value it hands in before it shows the aid.
class EntryAidReceiver {
public:
    virtual void setPublicTouBiao(const QString &leader) = 0;
    virtual void setPublic100ZD(const QString &field100a) = 0;

protected:
    ~EntryAidReceiver() = default;
};

// How a box of an entry aid takes what is typed into it.
enum class AidKind {
    Fixed,  // grey, disabled, a constant text
    Single, // one character, lower-cased, from a set of accepted characters
    Year,   // four characters, tested as a year once full
    Code,   // a code of a fixed length, tested against the list once full
};

// One entry of an element's code list: "code=meaning", and the explanation
// shown for that code (empty where the aid shows none).
struct AidEntry {
    QString entry;
    QString note;
};

// One element of the value: a box of the aid.
struct AidElement {
    int position = 0;
    int length = 1;
    AidKind kind = AidKind::Fixed;
    QString fixedText;    // Fixed: what the box always holds
    QString filler;       // what a blank box becomes
    QString accepted;     // Single: the characters accepted when typed
    int codeLength = 1;   // leading characters of an entry that are its code
    QList<AidEntry> entries;
    bool picksFromList = false; // a double-click in the code list writes the code
};

// A label of the aid and the boxes it captions; a click on a clickable
// label puts the focus into its box.
struct AidLabel {
    QString caption;
    QList<int> boxes;
    int clickBox = -1;
    QString tip;
};

// What one entry aid is: its elements, labels, drop lists and texts.
struct AidTable {
    QString formName;
    QString caption;
    QString valueTip;
    int valueLength = 0;
    bool showsNotes = false;
    QList<AidElement> elements;
    QList<AidLabel> labels;
    // picClick(k) opens the drop list of dropBoxes[k]; it opens below the
    // box dropAnchors[k].
    QList<int> dropBoxes;
    QList<int> dropAnchors;
};

// The leader aid "头标区辅助录入" (24 characters, 13 boxes) and the
// field-100 aid "100字段辅助录入" (36 characters of 100 $a, 16 boxes).
const AidTable &leaderAidTable();
const AidTable &field100AidTable();

// The codes of an element (the entries' leading characters).
QStringList codesOf(const AidElement &element);

// The strict year test: four ASCII digits that, followed by "/01/01", read
// as a date year/month/day.
bool isAidYear(const QString &text);

// The question for a character outside an element's accepted set, for a
// code not in its list, and the message for a full year box that is no year.
QString aidCharQuestion();
QString aidCodeQuestion();
QString aidYearMessage();
QString aidTitle();

// The rules of an entry aid over its boxes' texts: loading, the rebuild of
// the value (BuildValue), entering and leaving a box, the keys typed into
// a box, picking a code, the explanations. The form holds the widgets and
// shows the texts this class keeps.
class EntryAidRules {
public:
    explicit EntryAidRules(const AidTable &table);

    const AidTable &table() const { return *m_table; }
    int boxCount() const { return int(m_boxes.size()); }
    const AidElement &element(int box) const { return m_table->elements.at(box); }

    // Loads the boxes from the value handed in and rebuilds.
    void load(const QString &incoming);
    QString box(int i) const { return m_boxes.value(i); }
    void setBox(int i, const QString &text);
    // Rebuilds the value from the boxes, a blank box taking its filler.
    QString BuildValue();
    QString value() const { return m_value; }

    // The element whose code list was filled last (-10: none yet).
    int nowIndex() const { return m_nowIndex; }
    void setNowIndex(int element) { m_nowIndex = element; }

    // A box takes the focus: its text lower-cased and the value rebuilt.
    // The entries the code list then shows (empty for a year box, whose
    // entry leaves nowIndex as it was) and the one selected (-1: none).
    struct Listing {
        QStringList entries;
        int selected = -1;
    };
    Listing enter(int i);
    // A box loses the focus: an empty box takes its filler, the text is
    // lower-cased and the value rebuilt.
    void leave(int i);

    // A key typed into box i, by its character code.
    enum class Key {
        Pass,      // the key goes into the box as typed
        Handled,   // the key is taken; the focus stays
        MoveOn,    // the focus moves on to the next control
        AskChar,   // aidCharQuestion(): Yes stays, No moves on
        AskCode,   // aidCodeQuestion(): Yes stays, No moves on
        BadYear,   // aidYearMessage(); the focus stays
    };
    Key keyPress(int i, int code);

    // The code of an entry of an element (empty for no entry).
    QString codeOf(int element, const QString &entry) const;
    // The explanation of an entry of an element; empty when there is none,
    // which leaves the shown explanation as it was.
    QString noteOf(int element, const QString &entry) const;

private:
    const AidTable *m_table;
    QStringList m_boxes;
    QString m_value;
    int m_nowIndex = -10;
};

} // namespace korvel::marced
