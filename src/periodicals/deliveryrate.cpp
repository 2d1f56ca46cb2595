#include "deliveryrate.h"

#include "common/database.h"

#include <QLocale>
#include <QSqlQuery>
#include <cmath>

namespace korvel::periodicals {

std::optional<QString> DeliveryRate::current()
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT code FROM global WHERE type = 'tdfl'"), {}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (q.next())
        return q.value(0).toString();
    if (!m_conn.exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('tdfl', '0', ?)"),
                     {QStringLiteral("投递费率")})) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    return QStringLiteral("0");
}

QString DeliveryRate::refusal(const QString &answer)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(answer, &ok);
    if (!ok || !std::isfinite(value))
        return QStringLiteral("'投递费率'格式错误，取消该操作。");
    if (value < 0 || value > 100)
        return QStringLiteral("'投递费率'超出取值范围(0-100)，取消该操作。");
    return QString();
}

bool DeliveryRate::store(const QString &answer)
{
    m_error.clear();
    Transaction tx(m_conn);
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE global SET code = ? WHERE type = 'tdfl'"), {answer}, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    if (q.numRowsAffected() != 1)
        return false;
    if (!tx.commit()) {
        m_error = m_conn.errorText();
        return false;
    }
    return true;
}

} // namespace korvel::periodicals
