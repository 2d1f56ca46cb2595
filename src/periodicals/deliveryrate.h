#pragma once
#include <QString>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::periodicals {

// The delivery rate (投递费率): a percentage from 0 to 100 kept as text in
// the `global` row of type 'tdfl' (memo "投递费率").
class DeliveryRate {
public:
    explicit DeliveryRate(Connection &conn) : m_conn(conn) {}

    // The stored rate; a missing row is inserted at once holding "0".
    // Nothing on failure (errorText()).
    std::optional<QString> current();

    // The refusal of a trimmed, non-empty answer: the format message for
    // text that is no number, the range message outside 0 to 100, empty
    // when the answer may be stored.
    static QString refusal(const QString &answer);

    // Stores the answer in one transaction. False when the statement failed
    // (errorText() set) or changed no row (errorText() empty).
    bool store(const QString &answer);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel::periodicals
