#pragma once
#include "cataloguing/editor/editorfiles.h"
#include "cataloguing/editor/marcgrid.h"

#include <QString>
#include <functional>

namespace korvel::marced {

// The ISBN test a host uses for 010 $a: "yes" or the message to show.
using IsbnTest = std::function<QString(const QString &)>;

// The checks of the editor grid. Each finding is one line ended by CR LF.
class RecordChecks {
public:
    RecordChecks(const EditorFiles &files, IsbnTest isbnTest)
        : m_files(files), m_isbnTest(std::move(isbnTest)) {}

    // Mandatory and non-repeatable fields of the fixed list (000, 100,
    // 101, 200 and 801 exactly once; 29 others at most once).
    static QString CheckFields(const MarcGrid &grid);
    // Mandatory and non-repeatable subfields of the check template, on the
    // first occurrence of each field. An absent template is a finding of
    // its own (the "丢失" line), so the check never passes without it.
    QString CheckSubfields(const MarcGrid &grid) const;
    // The ISBN test on the last filled $a of the first 010: "" when there
    // is none, else the test's "yes" or message.
    QString CheckIsbnField(const MarcGrid &grid) const;

    // The check command's report: field findings, subfield findings and
    // "【010$a】" + the ISBN message, groups joined by CR LF; "" when the
    // record passes.
    QString report(const MarcGrid &grid) const;

private:
    EditorFiles m_files;
    IsbnTest m_isbnTest;
};

} // namespace korvel::marced
