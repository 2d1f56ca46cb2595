#pragma once
#include "cataloguing/editor/marcgrid.h"

#include <QString>
#include <QStringList>

namespace korvel::marced {

// The editor's configuration files, installed with the programs (see
// common/datafiles.h): GBK text with CR LF line ends (read by
// marc::fromGbk, a GB18030 four-byte letter whole), read anew at every call
// and never written.
//   "cnmarc_default.QvS"  the field list: lines of tag (or "???") + note
//   "cnmarc_zzdtshi.QvS"  the subfields of each field: "[tag]" sections of
//                         "$a" + separator + note lines
//   "marcBJshuoming.QvS"  the notes: "[tag]" + field note, then the
//                         subfield notes in the subfield file's form
//   "marc21shuoming.QvS"  the notes of MARC 21's fields, in the same form
//   "mobanJiaoDui.QVs"    the check template (RecordChecks)
class EditorFiles {
public:
    // folder: where the files are looked for (ends in "/"); empty means the
    // installed data folder (dataFilePath).
    explicit EditorFiles(const QString &folder = QString()) : m_folder(folder) {}

    static QString fieldListName() { return QStringLiteral("cnmarc_default.QvS"); }
    static QString subfieldListName() { return QStringLiteral("cnmarc_zzdtshi.QvS"); }
    static QString notesName() { return QStringLiteral("marcBJshuoming.QvS"); }
    static QString marc21NotesName() { return QStringLiteral("marc21shuoming.QvS"); }
    // The notes file of a record's format.
    static QString notesName(marc::Format format)
    {
        return format == marc::Format::Marc21 ? marc21NotesName() : notesName();
    }
    static QString checkTemplateName() { return QStringLiteral("mobanJiaoDui.QVs"); }

    // Full path of one of the files (where it belongs when it is absent).
    QString path(const QString &name) const;
    // "配置文件【" + path + "】丢失。"
    QString missingMessage(const QString &name) const;
    // The file's lines (CR LF, LF or CR ends), false when it cannot be read.
    bool readLines(const QString &name, QStringList *lines) const;

    // The items of a pick list, or the message that replaces it.
    struct PickList {
        QStringList items;
        QString message; // empty when the items are to be shown
        bool absent = false; // the file is missing: the list is not touched
    };
    // The field pick list (every tag or "???" line unchanged); a damaged
    // file gives its message and the lines read before the damage.
    PickList LoadFieldList() const;
    // The subfield pick list of one tag (trimmed by the caller): the lines
    // of the first "[tag]" section.
    PickList LoadSubfieldList(const QString &tag) const;
    // Writes the field and subfield notes into columns 1 and 3 of every
    // field row from row 2 on whose tag is 2 or more, from the notes file of
    // the grid's format (MarcGrid::format): a MARC 21 record is labelled by
    // MARC 21's meanings, never by CNMARC's; "" or the message of an absent
    // file.
    QString LoadFieldNotes(MarcGrid &grid) const;

private:
    QString m_folder;
};

} // namespace korvel::marced
