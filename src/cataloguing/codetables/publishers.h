#pragma once
#include "common/querybuilder.h"
#include "common/rowdelete.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace korvel {

class Connection;

// The three fields of a publisher in entry order: 编号 (the ISBN prefix,
// cbk.c_sbn), 出版地 (c_cbd) and 出版社 (c_cbs).
using PublisherFields = std::array<QString, 3>;

// One row of the publisher list.
struct PublisherRow {
    int id = 0;
    PublisherFields fields;
};

// The publisher table cbk, which maps an ISBN prefix ("7-5062") to the
// publisher's place and name; the ISBN hyphenation and the title form read
// it. Values are bound and compared exactly; ids come from the database.
// Failures return false (or nothing) with errorText() set.
class Publishers {
public:
    explicit Publishers(Connection &conn) : m_conn(conn) {}

    // The column, the most characters and the empty-field message of a field.
    static QString column(int field);
    static int length(int field);
    static QString emptyMessage(int field);
    // The three lists the query-condition dialog is loaded with.
    static QString queryFields();
    static QString queryCaptions();
    static QString queryTypes();
    // The list statement for a condition and sort list of the query-condition
    // dialog (either may be empty; without a sort list the rows come in id order).
    static QString listStatement(const QString &where, const QString &orderby);

    // The rows for the condition and sort list.
    bool list(const SqlWhere &where, const QString &orderby, QList<PublisherRow> *rows);
    // The fields of row id; nothing when there is no such row or the read
    // failed (errorText() tells which: empty when there was no row).
    std::optional<PublisherFields> read(int id);

    // The index of the first empty field, -1 when none is empty.
    static int firstEmptyField(const PublisherFields &fields);

    enum class Check { Ok, EmptyField, Duplicate, Failed };
    // The entry check of the dialog: the first empty field (*emptyField),
    // then, when adding (loaded null) or when a field differs from its
    // loaded value, a row holding all three fields already.
    Check check(const PublisherFields &fields, const PublisherFields *loaded, int *emptyField = nullptr);
    // The columns whose field differs from its loaded value, in field order.
    static QList<int> changedFields(const PublisherFields &loaded, const PublisherFields &fields);

    // Inserts a row; its id as the insert returned it, or 0 on failure.
    int add(const PublisherFields &fields);
    // Sets exactly the changed columns of row id (nothing runs when none
    // changed). False on failure, also when the row is gone (no row changed).
    bool update(int id, const PublisherFields &loaded, const PublisherFields &fields);
    // Deletes the rows of these ids, all or none (deleteRowsById): nothing
    // on failure.
    std::optional<DeletedRows> remove(const QList<int> &ids);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
