#pragma once
#include <QString>
#include <QStringList>

namespace korvel {

// The programs that carry the card view; their builds differ in a few
// literals and in the views they offer.
enum class CardProgram { CatDesk, RecDesk, BuyDesk };

namespace zdxsKaPian {
// The $a values of one field text (indicators, subfields, terminator),
// joined with " 、"; "" when there is none. Not trimmed. Never fails.
QString JoinSubfieldA(const QString &marcDai);
} // namespace zdxsKaPian

// The per-field formatters of the catalogue card: each turns the text of one
// field (indicators, subfields, field terminator, already converted from the
// record's encoding) into its ISBD-punctuated piece of the card, "" when the
// field gives nothing. They keep no state and never fail; only Kapian200
// reports a message, appended to *messages for the caller to show.
class CardFormatters {
public:
    explicit CardFormatters(CardProgram program = CardProgram::RecDesk) : m_program(program) {}

    CardProgram program() const { return m_program; }

    // ISBN lines with qualification and price.
    QString Kapian010(const QString &marcDai) const;
    // The title area. A $f or $g before any title text adds
    // kMissingTitleMessage to *messages (once for each).
    QString Kapian200(const QString &marcDai, QStringList *messages = nullptr) const;
    // The edition area, opened by "·—".
    QString Kapian205(const QString &marcDai) const;
    QString Kapian206(const QString &marcDai) const;
    QString Kapian207(const QString &marcDai) const;
    QString Kapian208(const QString &marcDai) const;
    // The publication area, opened by "·—"; "·—" even without subfields.
    QString Kapian210(const QString &marcDai) const;
    // The collation, starting on a new line (CR LF and two blanks).
    QString Kapian215(const QString &marcDai) const;
    // The series statement, without its brackets.
    QString Kapian225(const QString &marcDai) const;
    // The contents items.
    QString Kapian327(const QString &marcDai) const;
    // The other class numbers.
    QString Kapian686(const QString &marcDai) const;

    static const QString kMissingTitleMessage;

private:
    CardProgram m_program;
};

} // namespace korvel
