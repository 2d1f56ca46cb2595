#pragma once
#include "common/connectionstring.h"
#include "common/database.h"

#include "support/qtprint.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace korvel::test {

// The PostgreSQL test server's setting text (env KORVEL_TEST_PG), or empty.
QString postgresSetting();

// A fresh, empty database for each test, on the backend of the test's
// parameter. SetUp stores the connection setting (as the connection dialog
// would) and fills gConnectionString, gServerName and gDatabaseName, so that
// the code under test finds the database the way a program does. On
// PostgreSQL every test process works in a schema of its own. Without a
// configured PostgreSQL server the PostgreSQL runs are skipped, except under
// CI (CI=true), where that is a failure.
class DbTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    Backend backend() const { return GetParam(); }
    const QString &setting() const { return m_setting; }
    ConnectionSpec spec() const { return ConnectionSpec::parse(m_setting); }

    // An open connection to the test database (schema included).
    Connection connect();
    // Runs a statement on a connection of its own; fails the test on error.
    void exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    QTemporaryDir m_dir;
    QString m_setting;
};

std::string backendName(const ::testing::TestParamInfo<Backend> &info);

} // namespace korvel::test

// Runs every TEST_P of the suite once on SQLite and once on PostgreSQL.
#define KORVEL_DB_TESTS(Suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Db, Suite,                                                           \
                             ::testing::Values(::korvel::Backend::SQLite,                         \
                                               ::korvel::Backend::PostgreSQL),                    \
                             ::korvel::test::backendName)
