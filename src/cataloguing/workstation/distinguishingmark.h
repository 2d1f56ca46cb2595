#pragma once
#include <QStringList>
#include <QVariant>

namespace korvel {

// The distinguishing mark (辅助区分号, zsk.fzqfh) of a call number: one
// punctuation character out of ":", "-", "/", "." followed by free text.
// The form shows the punctuation in a fixed list and the text in a box.
//
// Reading a stored mark: empty or Null gives ":" and no text; a first
// character ":" "-" "/" "." or its full-width form (：－／．) selects that
// punctuation and the rest is the text. A mark that begins with any other
// character cannot be split; it is shown whole as the text, the punctuation
// shown before stays, and it is written back exactly as stored for as long
// as neither the punctuation nor the text is changed.
class DistinguishingMark {
public:
    // The punctuation list in its order: ":", "-", "/", ".".
    static QStringList punctuationList();

    // The index in punctuationList() of a punctuation character in either
    // width; -1 for any other character.
    static int punctuationIndex(QChar c);

    // The mark to store for a punctuation and a text: the punctuation
    // followed by the text when the text, trimmed, is not empty; "" otherwise.
    static QString compose(const QString &punctuation, const QString &text);

    // Reads a stored mark for showing. currentIndex is the punctuation shown
    // so far; it stays when the stored mark has no punctuation of its own.
    void load(const QVariant &stored, int currentIndex);

    // What load() gives to show.
    int shownIndex() const { return m_index; }
    QString shownText() const { return m_text; }

    // The mark to store for what the form now shows: the stored mark
    // unchanged when it could not be split and the cataloguer has changed
    // neither part; compose() otherwise.
    QString value(int punctuationIndex, const QString &text) const;

private:
    QString m_stored;
    int m_index = 0;
    QString m_text;
    bool m_unsplit = false;
};

} // namespace korvel
