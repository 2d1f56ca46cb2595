#pragma once
#include "common/querybuilder.h"
#include "common/rowdelete.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

class Connection;

namespace acquisitions {

// The suppliers (cggys), one row per name; the name is the only identity.
// Index 0 to 8 is the same for the columns, the supplier form's fields and
// the list's grid columns.
class SupplierStore {
public:
    explicit SupplierStore(Connection &conn) : m_conn(conn) {}

    // publisher, pubplace, address, zipcode, tel, fax, email, web, pubclass.
    static const QStringList &columns();
    // The list's column headers ("名  称" …).
    static const QStringList &headers();
    // The two types a supplier may have.
    static QStringList types() { return {QStringLiteral("出版商"), QStringLiteral("销售商")}; }

    // The list: every supplier matching where (" Where …", bound), in the
    // given order (" Order By …"); Null shows as empty text.
    std::optional<QList<QStringList>> list(const SqlWhere &where, const QString &orderby);

    std::optional<bool> exists(const QString &name);

    // Adds a supplier of nine values; empty optional boxes are not named.
    // False when not exactly one row was written; nameTaken() when another
    // desk gave a supplier that name first.
    bool insert(const QStringList &values);
    // Writes the changed fields into the supplier loaded as doName (an
    // emptied box is an empty text). No statement when none changed. False
    // when not exactly one row was changed; nameTaken() when the new name
    // is another supplier's.
    bool update(const QString &doName, const QList<int> &changed, const QStringList &values);
    bool nameTaken() const { return m_taken; }
    // Deletes the suppliers of the names in one transaction (deleteRows):
    // all or none; nothing on failure.
    std::optional<DeletedRows> remove(const QStringList &names);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
    bool m_taken = false;
};

// The save's check: the index of the first empty required field (name,
// city, address, type) with its message, or -1 when all are there.
int validateSupplier(const QStringList &values, QString *message);

// "单位名称'…'已经存在，取消该操作。"
QString supplierExistsText(const QString &name);

} // namespace acquisitions
} // namespace korvel
