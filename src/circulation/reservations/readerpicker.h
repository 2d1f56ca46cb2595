#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

namespace circulation {

// The two reader pickers: the no-card picker lists only readers who may
// borrow without a card (dzk.wuzheng 1), the general picker every reader.
enum class PickerMode { NoCard, General };

// A reader as the pickers' details frame shows it: the seventeen boxes in
// their order (name, sex, birthday, card number, type, state, card issued,
// term, quota, on loan, reservations, document kind, document number,
// unit, address, e-mail, memo; dates yyyy-MM-dd, NULL as "") and the path
// of the photo ("" for none).
struct PickerDetails {
    QStringList boxes;
    QString photo;
};

// The statements of the reader pickers. The name search matches a part of
// dzk.name without regard to letter case, the typed text as it stands: "%"
// and "_" keep their pattern meaning, every other character matches itself.
class ReaderPicker {
public:
    ReaderPicker(Connection &conn, PickerMode mode) : m_conn(conn), m_mode(mode) {}

    // Rows of (name, card number) of the eligible readers whose name holds
    // `name` (every eligible reader for ""), by card number.
    bool loadReaderList(const QString &name, QList<QStringList> *rows);

    enum class Lookup { Found, NotFound, Failed };
    // The details of a card number (used as given).
    Lookup readerDetails(const QString &readerCode, PickerDetails *details);

    // The notice after an empty list: the typed name and the mode's words.
    static QString emptyNotice(PickerMode mode, const QString &typed);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    PickerMode m_mode;
    QString m_error;
};

} // namespace circulation
} // namespace korvel
