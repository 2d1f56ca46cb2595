#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

// The class-table file "fenlei.Qvs": a GBK text file whose lines end at CR LF,
// a lone CR or a lone LF, with a section "[大类表]" (one line per main class)
// and a section "[二级类目表]" (the second-level classes of all main classes).
// A section starts after the first line that reads its header once blanks are
// trimmed, and ends before the next line that begins with "[" and ends with "]"
// (untrimmed) or at the end of the file.
class ClassTable {
public:
    // The file's name beside the programs.
    static QString fileName() { return QStringLiteral("fenlei.Qvs"); }
    // The installed class table (see dataFilePath).
    static QString defaultPath();
    // The message shown when the file at path does not exist.
    static QString missingFileMessage(const QString &path);

    // Reads the lines of the file at path; nullopt when it does not exist or
    // cannot be read.
    static std::optional<QStringList> readLines(const QString &path);
    // Decodes GBK bytes as every GBK text of the suite is read (marc::fromGbk:
    // a GB18030 four-byte letter kept) and splits them into lines (no empty
    // line after a final line end).
    static QStringList splitLines(const QByteArray &gbk);

    // The lines of the section whose header is header (e.g. "[大类表]"),
    // unchanged and empty lines included; empty when the header is missing.
    static QStringList section(const QStringList &lines, const QString &header);
    // The main-class lines, shown unchanged.
    static QStringList mainClasses(const QStringList &lines);
    // The class letter of a main-class line: the first character of its text
    // with blanks trimmed; a null QChar for a blank line.
    static QChar classLetter(const QString &mainLine);
    // The second-level lines of the main class letter, in file order: lines
    // that begin with letter, or with "[" followed by letter.
    static QStringList secondLevel(const QStringList &lines, QChar letter);
};

} // namespace korvel
