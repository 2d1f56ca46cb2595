#pragma once
#include "cataloguing/copycat/serverlist.h"
#include "common/database.h"
#include "zclient/localstore.h"
#include "zclient/remotequery.h"

#include <QFile>
#include <gtest/gtest.h>

namespace korvel::test {

// Each test starts with a new local store "qvserver.dll" and no remembered
// service endpoint.
class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(zclient::localStoreFile());
        QString error;
        ASSERT_TRUE(zclient::createLocalStoreIfMissing(&error)) << error.toStdString();
        zclient::resetServiceChains();
    }

    // A row of `server`, its password protected for the user.
    static void addServer(const QString &name, const QString &databases, const QString &host, int port,
                          const QString &user = QString(), const QString &password = QString())
    {
        Connection conn;
        ASSERT_TRUE(zclient::openLocalStoreFile(conn));
        ServerList list(conn, ServerList::Secrets::User);
        ASSERT_TRUE(list.insert({name, databases, host, QString::number(port), user, password}))
            << list.errorText().toStdString();
    }

    static int countRows(const QString &table)
    {
        Connection conn;
        EXPECT_TRUE(zclient::openLocalStoreFile(conn));
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
};

} // namespace korvel::test
