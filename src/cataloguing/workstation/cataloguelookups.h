#pragma once
#include <QString>
#include <optional>

namespace korvel {

class Connection;

// The lookups that complete a title while it is entered: the author number
// from the author-number table zzhAll, the subject words of a class from
// ztflfk, and the place and publisher of an ISBN's publisher prefix from
// cbk. Each works on the caller's open connection; a failed read gives the
// empty result and sets errorText().
class CatalogueLookups {
public:
    explicit CatalogueLookups(Connection &conn) : m_conn(conn) {}

    // The author number (著者号) of a non-empty author: the number of the
    // surname (a compound surname when zzhAll lists its two characters with
    // LB = 1; for a surname with several rows the row whose fw holds the
    // pinyin initial of the next character), followed by the digit of the
    // pinyin initial of the character after that. "" when the surname is
    // not in the table.
    QString authorNumber(const QString &author);

    // The digit that a pinyin initial gives in an author number.
    static QChar initialDigit(QChar initial);

    // The subject words proposed for a class: the ztword of the first
    // ztflfk row whose flcode begins with the class, its subfield marks
    // turned into text (headings joined, subdivisions after "/"). "" when
    // none.
    QString subjectWords(const QString &classCode);

    // Turns a stored ztword ("\x1f" "a" heading "\x1f" "x" subdivision …)
    // into the text of the subject-words field.
    static QString subjectText(const QString &ztword);

    // The place and publisher of an ISBN whose group and publisher code
    // ("7-5053" of "7-5053-1234-5") are in cbk; nothing for an ISBN without
    // two hyphens or a prefix cbk lacks. Either part may be null (not given).
    struct Publisher {
        QString place;     // null when cbk has none
        QString publisher; // null when cbk has none
    };
    std::optional<Publisher> publisherOf(const QString &isbn);

    QString errorText() const { return m_error; }

private:
    // The first value of a one-column read, or nothing.
    std::optional<QString> first(const QString &sql, const QVariantList &values);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
