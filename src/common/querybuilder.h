#pragma once
#include "common/dialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace korvel {

// The type of a field offered for conditions: "字符" text (0), "数字"
// number (1), "日期" date (2); any other word counts as text.
enum class FieldType { Text = 0, Number = 1, Date = 2 };

// One field of the query-condition dialog.
struct QueryField {
    QString column;  // the text that enters the SQL
    QString caption; // what the user sees
    FieldType type = FieldType::Text;
};

// A WHERE fragment with "?" placeholders and the values bound to them, in
// order. The text carries no "where"; an empty text has no values.
struct SqlWhere {
    QString text;
    QVariantList values;
    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const SqlWhere &) const = default;
};

// Builds the WHERE fragment and ORDER BY list that the query-condition dialog
// hands to a list window (see QueryTarget). Conditions of the open group are
// joined with " And "; closed groups are parenthesised and joined with " OR ".
// The texts are meant to be appended to the receiver's own statement, on the
// backend whose dialect the builder was given. What the user types never
// enters the text: every value is a "?" placeholder whose value travels in
// SqlWhere::values (numbers only when strictly decimal, dates only in the
// mask's shape). 包含 matches case-insensitively with an explicit escape, so
// "%" and "_" stay wildcards and everything else, "\\" and "'" included,
// matches itself on both backends.
class QueryBuilder {
public:
    explicit QueryBuilder(const Dialect &dialect = Dialect()) : m_dialect(dialect) {}

    // The type code of a type word.
    static FieldType fieldTypeCode(const QString &word);
    // The operator words offered for a type, in list order.
    static QStringList operatorWords(FieldType type);
    // The SQL that an operator word stands for ("=", "<>", "Like", ">", ...);
    // empty for an unknown word.
    static QString operatorSymbol(const QString &word);
    // The fields of three comma lists (columns, captions, type words); the
    // caption list sets the count, entries are not trimmed, an empty caption
    // list gives no field.
    static QList<QueryField> parseFields(const QString &columns, const QString &captions,
                                         const QString &types);
    // The dialect of the backend that a connection setting names.
    static Dialect dialectForSetting(const QString &setting);
    // True for a strict decimal number: optional sign, digits, optional
    // fraction ("12", "-3", "12.5"); "1,000", "1e3", "12a", " 12" are not.
    static bool isStrictNumber(const QString &text);
    // The shape of the date mask "####-##-##" with "_" for blanks.
    static bool isMaskedDate(const QString &text);

    const Dialect &dialect() const { return m_dialect; }
    void setDialect(const Dialect &d) { m_dialect = d; }
    void setFields(const QList<QueryField> &fields) { m_fields = fields; }
    const QList<QueryField> &fields() const { return m_fields; }

    // The condition for a field (by position), operator word and value as
    // typed; empty when the value adds no condition (empty, an untouched date
    // mask, not a number for a number field, an unknown operator).
    SqlWhere condition(int field, const QString &word, const QString &value) const;
    // Adds the condition to the open group and its shown text; false (nothing
    // changed) when condition() gives none.
    bool addCondition(int field, const QString &word, const QString &value);
    // The open group as shown: caption'word'value;... (apostrophes of the
    // value shown doubled).
    QString shownGroup() const { return m_shownGroup; }
    // Closes the open group into the result; false when it is empty.
    bool closeGroup();
    // The shown texts of the closed groups, in order.
    QStringList closedGroups() const { return m_closedShown; }

    // Adds the first field with this caption to the sort list; false when no
    // field has it.
    bool addOrder(const QString &caption, bool ascending);
    // The sort list as shown: 'caption'升;'caption'降.
    QString shownOrder() const { return m_shownOrder; }

    // The WHERE fragment, the open group included (without parentheses when
    // it is the only group); "" when there is no condition.
    SqlWhere where() const;
    // The ORDER BY list ("col Asc,col Desc"); "" when empty.
    QString orderBy() const { return m_orderList; }

    // Forgets every condition and the sort list; the fields stay.
    void clear();

    // A condition as the user added it: the field (by position), the
    // operator word and the value as typed.
    struct Term {
        int field = -1;
        QString word;
        QString value;
    };
    // The conditions of where(), group by group in its order (the open
    // group last): a receiver may build its own statement from them.
    QList<QList<Term>> groups() const;

private:
    Dialect m_dialect;
    QList<QueryField> m_fields;
    SqlWhere m_whereGroup;
    SqlWhere m_whereAll;
    QString m_orderList;
    QString m_shownGroup;
    QStringList m_closedShown;
    QString m_shownOrder;
    QList<QList<Term>> m_closedTerms;
    QList<Term> m_openTerms;
};

} // namespace korvel
