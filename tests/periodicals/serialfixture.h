#pragma once
#include "common/globals.h"
#include "common/passwords.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace korvel::test {

// The periodicals tests' day (2024-03-05), operator "li" and code lists.
class SerialTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gOperatorName = QStringLiteral("li");
        SubLib::setServerDateForTesting(QDateTime(QDate(2024, 3, 5), QTime(14, 20)));
        exec(QStringLiteral("INSERT INTO global (type, code) VALUES ('qktype', ?)"), {QStringLiteral("月刊")});
        exec(QStringLiteral("INSERT INTO global (type, code) VALUES ('language', ?)"), {QStringLiteral("中文")});
    }

    // A subscription row of qk.
    void addSubscription(qint64 id, const QString &name, const QString &year, const QString &zdcode = QString(),
                         const QString &issn = QString(), int count = 1, int status = 1)
    {
        exec(QStringLiteral("INSERT INTO qk (qkid, name, dates, zdcode, issn, \"count\", status, price, jine, type, "
                            "lagclass) VALUES (?, ?, ?, ?, ?, ?, ?, '10.00', ?, ?, ?)"),
             {id, name, year, zdcode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(zdcode),
              issn.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(issn), count, status,
              QStringLiteral("%1.00").arg(10 * count), QStringLiteral("月刊"), QStringLiteral("中文")});
    }

    QString text(const QString &sql, const QVariantList &values = {})
    {
        return scalar(sql, values).toString();
    }

    template<typename T>
    static T *child(const QWidget &w, const QString &name)
    {
        T *c = w.findChild<T *>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }
};

} // namespace korvel::test
