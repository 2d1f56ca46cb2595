#pragma once
#include "common/connectionstring.h"
#include "common/database.h"

#include "support/qtprint.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <vector>

namespace korvel::test {

// The PostgreSQL test server's setting text (env KORVEL_TEST_PG), or empty.
QString postgresSetting();

// How a library goes away under a program's open windows. Moved: the stored
// setting and gConnectionString name a library that is not there (a missing
// file, a missing database). Closed (PostgreSQL): the library takes no new
// sessions and its sessions are ended (and gone when it returns), as when
// its server stops under the windows or a restore swaps it in.
enum class LibraryLoss { Moved, Closed };

// The database a DbTest runs on.
struct TestDatabase {
    Backend backend;
    // PostgreSQL: a database whose LC_CTYPE and LC_COLLATE are "C" (what a
    // server made with initdb --locale=C gives every database made without
    // a locale), where the server's own letter case is ASCII's; otherwise
    // the server's default locale (the test server's C.UTF-8).
    bool ctypeC = false;
};
void PrintTo(const TestDatabase &database, std::ostream *out);

// A fresh database for each test, on the backend of the test's parameter,
// holding the suite's schema and its delivered rows and nothing else: a copy
// of a template that the first test of a test program makes (a file on
// SQLite, a template database on PostgreSQL) and that is made again when the
// program is rebuilt. SetUp stores the connection setting (as the connection
// dialog would) and fills gConnectionString, gServerName and gDatabaseName,
// so that the code under test finds the database the way a program does. On
// PostgreSQL every test process works in a database of its own. Without a
// configured PostgreSQL server the PostgreSQL runs are skipped, except under
// CI (CI=true), where that is a failure.
class DbTest : public ::testing::TestWithParam<TestDatabase> {
public:
    // The library goes away under the open windows (see LibraryLoss).
    void loseLibrary(LibraryLoss how);
    // The ways it goes away on this backend: on PostgreSQL Closed, then
    // Moved; on SQLite Moved.
    std::vector<LibraryLoss> libraryLosses() const
    {
        if (GetParam().backend == Backend::PostgreSQL)
            return {LibraryLoss::Closed, LibraryLoss::Moved};
        return {LibraryLoss::Moved};
    }

protected:
    // A fixture whose tests make the schema themselves (the schema's own
    // tests) sets this in its constructor: its tests start from an empty
    // database.
    bool m_emptyDatabase = false;

    void SetUp() override;
    void TearDown() override;

    Backend backend() const { return GetParam().backend; }
    // True in the PostgreSQL database whose ctype is "C".
    bool ctypeC() const { return GetParam().ctypeC; }
    const QString &setting() const { return m_setting; }
    ConnectionSpec spec() const { return ConnectionSpec::parse(m_setting); }

    // The PostgreSQL server's administrator (KORVEL_TEST_PG_ADMIN, which
    // scripts/test.sh gives) on `database`; none without it.
    std::optional<ConnectionSpec> superuserLogin(const QString &database = QStringLiteral("postgres")) const;
    // A login role of the test's own on the test database (PostgreSQL),
    // holding only the rights that `grants` give, each run by the tables'
    // owner with %1 for the role's name: a desks' role given its rights by
    // hand. *setting is its login's setting. Made by the server's
    // administrator and dropped after the test; without one the test is
    // skipped (*setting empty), under CI it fails.
    void makeLoginRole(const QStringList &grants, QString *setting);

    // An open connection to the test database (schema included).
    Connection connect();
    // Runs a statement on a connection of its own; fails the test on error.
    void exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    QTemporaryDir m_dir;
    QString m_setting;

private:
    QStringList m_roles; // made by makeLoginRole, dropped by TearDown
};

std::string backendName(const ::testing::TestParamInfo<TestDatabase> &info);

} // namespace korvel::test

// Runs every TEST_P of the suite once on SQLite and once on PostgreSQL.
#define KORVEL_DB_TESTS(Suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Db, Suite,                                                           \
                             ::testing::Values(                                                   \
                                 ::korvel::test::TestDatabase{::korvel::Backend::SQLite},         \
                                 ::korvel::test::TestDatabase{::korvel::Backend::PostgreSQL}),    \
                             ::korvel::test::backendName)

// The same, and once more on PostgreSQL in a database whose ctype is "C":
// for what the server's locale could change (letter case).
#define KORVEL_DB_CTYPE_TESTS(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Db, Suite,                                                           \
                             ::testing::Values(                                                   \
                                 ::korvel::test::TestDatabase{::korvel::Backend::SQLite},         \
                                 ::korvel::test::TestDatabase{::korvel::Backend::PostgreSQL},     \
                                 ::korvel::test::TestDatabase{::korvel::Backend::PostgreSQL, true}), \
                             ::korvel::test::backendName)
