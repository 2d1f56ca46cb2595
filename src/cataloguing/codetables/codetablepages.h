#pragma once
#include "common/rowdelete.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

// One page of the cataloguing parameters form: a small code table, the two
// columns its list shows and the entry dialog that adds to it.
struct CodePage {
    QString doType;           // "WXLX", "FLH", "ZZH", "CZK"
    QString option;           // the page's option caption ("文献类型" …)
    QString table;
    QString idColumn;
    QString listColumns[2];   // what list columns 0 and 1 show (the id column may be one)
    QString headers[2];
    QString order;            // the column the list is ordered by

    // The entry dialog.
    QString dialog;           // its objectName ("AddWxlxFrm" …)
    QString caption;
    QStringList labels;       // one per field, in field order
    QStringList fieldColumns; // the column each field fills
    QList<int> lengths;       // the most characters each field takes
    QStringList emptyMessages;  // per field; empty: an empty field ends the save silently
    QString duplicateMessage;

    int fieldCount() const { return int(fieldColumns.size()); }
};

// One row of a page's list: the table row's id and the two cells shown.
struct CodeRow {
    int id = 0;
    QString cells[2];
};

// The four cataloguing code tables as the parameters form and its entry
// dialogs use them: document types (wxlx), classification numbers (flh),
// the local author numbers (zzh) and locations (czk), pages 0 to 3.
// Rows are identified by their id; values are bound, compared exactly and
// stored trimmed. Failures return false (or Outcome::Failed) with
// errorText() set.
class CodeTablePages {
public:
    explicit CodeTablePages(Connection &conn) : m_conn(conn) {}

    static constexpr int kPages = 4;
    // The page of an index 0 to 3 (page 0 for any other index).
    static const CodePage &page(int index);
    // The index of a doType, letter case ignored; -1 for none.
    static int indexOf(const QString &doType);

    // The page's rows in list order.
    bool list(int index, QList<CodeRow> *rows);

    enum class Outcome { Added, EmptyField, Duplicate, Failed };
    // Adds one row from the dialog's fields (in field order, trimmed here).
    // EmptyField names the first empty field in *emptyField; Duplicate
    // means a row holds every field already. On Added, *row is the list row
    // of the new entry, its id the one the insert returned.
    Outcome add(int index, const QStringList &fields, CodeRow *row, int *emptyField = nullptr);

    // Deletes the rows of these ids, all or none (deleteRowsById): nothing
    // on failure.
    std::optional<DeletedRows> remove(int index, const QList<int> &ids);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
