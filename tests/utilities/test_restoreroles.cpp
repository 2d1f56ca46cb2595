// A PostgreSQL library restored onto a server whose roles are not the ones
// it was backed up with (a move), and the desks that then log in to it.
#include "taskdatabases.h"

#include <QSqlQuery>

#include <optional>

namespace korvel::test {
namespace {

const QDate kWednesday(2026, 12, 16);

class RestoreRolesTest : public TaskDatabases {
protected:
    void SetUp() override
    {
        TaskDatabases::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_super = superuserLogin();
        if (!m_super)
            GTEST_SKIP() << "needs the PostgreSQL server's administrator (scripts/test.sh gives it)";
        ASSERT_TRUE(m_admin.open(m_super->toString(), false));
    }
    void TearDown() override
    {
        pool::clear();
        if (m_admin.isOpen()) {
            for (const QString &n : std::as_const(m_made))
                m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(n)));
            m_made.clear();
            for (const QString &r : std::as_const(m_roles))
                m_admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteIdentifier(r)));
            m_admin.close();
        }
        TaskDatabases::TearDown();
    }

    // A role of this test program (dropped afterwards).
    QString roleName(const char *base)
    {
        const QString r = QStringLiteral("korvel_%1_%2").arg(QLatin1String(base)).arg(QCoreApplication::applicationPid());
        m_roles << r;
        return r;
    }
    void sql(const QString &statement)
    {
        EXPECT_TRUE(m_admin.exec(statement)) << statement.toStdString() << ": " << m_admin.errorText().toStdString();
    }
    bool roleExists(const QString &role)
    {
        return m_admin.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {role}).toInt() == 1;
    }
    // The role there (as a login with that password) or not.
    void arrange(const QString &role, bool there, const QString &password)
    {
        if (!there) {
            sql(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteIdentifier(role)));
            return;
        }
        if (!roleExists(role))
            sql(QStringLiteral("CREATE ROLE %1 LOGIN").arg(quoteIdentifier(role)));
        sql(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(quoteIdentifier(role), password));
    }
    ConnectionSpec as(const QString &role, const QString &password, const QString &database) const
    {
        ConnectionSpec s = adminLogin(database);
        s.user = role;
        s.password = password;
        return s;
    }
    // A library made and owned by `owner`, whose tables the role `desk` may
    // read and write (its own grants and the owner's default ones), backed
    // up by the server's administrator; the library itself is gone
    // afterwards, as on a new server.
    QString backupOf(const QString &owner, const QStringList &readers, const QString &desk)
    {
        const QString from = nameOf(QStringLiteral("libdata80"));
        sql(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(quoteIdentifier(from), quoteIdentifier(owner)));
        {
            Connection c; // the library as its owner made it
            EXPECT_TRUE(c.open(as(owner, QStringLiteral("own"), from).toString(), true)) << c.errorText().toStdString();
            for (const QString &r : QStringList{desk} + readers) {
                const QString rights = r == desk ? QStringLiteral("SELECT, INSERT, UPDATE, DELETE") : QStringLiteral("SELECT");
                EXPECT_TRUE(c.exec(QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2").arg(rights, quoteIdentifier(r))));
                EXPECT_TRUE(c.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES GRANT %1 ON TABLES TO %2").arg(rights, quoteIdentifier(r))));
            }
            EXPECT_TRUE(c.exec(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1")
                                   .arg(quoteIdentifier(desk))));
        }
        pool::clear();
        const TaskResult b = backupDatabase(*m_super, from, m_dir.path(), kWednesday);
        EXPECT_TRUE(b.ok) << b.error.toStdString();
        sql(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteIdentifier(from)));
        return b.file;
    }
    // A desk's day on the library as the role: the program's own open
    // (schema check included), a lend's kind of write and a read.
    void deskWorks(const ConnectionSpec &desk)
    {
        pool::clear();
        Connection c;
        ASSERT_TRUE(c.open(desk.toString(), true)) << c.errorText().toStdString();
        EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                           {QStringLiteral("赵六"), QStringLiteral("x")}))
            << c.errorText().toStdString();
        EXPECT_TRUE(c.exec(QStringLiteral("UPDATE ztfdl SET leibie = leibie"))) << c.errorText().toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt(), 38);
        c.close();
        pool::clear();
    }
    QString tableOwner(const QString &database)
    {
        return scalarText(database, QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = 'libuse'"));
    }
    QString scalarText(const QString &database, const QString &query)
    {
        ConnectionSpec s = *m_super;
        s.database = database;
        Connection c;
        EXPECT_TRUE(c.open(s.toString(), false)) << c.errorText().toStdString();
        return c.scalar(query).toString();
    }
    static bool noServerEnglish(const QString &text)
    {
        for (const char *word : {"must be", "permission denied", "does not exist", "pg_restore", "ERROR", "error:"})
            if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
                return false;
        return true;
    }

    std::optional<ConnectionSpec> m_super;
    Connection m_admin;
    QStringList m_roles;
};

// Every arrangement of the restoring administrator and the roles the
// backup names: a superuser or an administrator with CREATEDB alone × the
// owner role there and the administrator a member of it / there and not a
// member / not there × the desks' role there / not there. Each restore
// works, and a desk logging in as the desks' role does its work, or the
// restore says in words what to do and leaves the server as it was.
TEST_P(RestoreRolesTest, EveryArrangementOfAdministratorAndRolesWorksOrSaysWhatToDo)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no roles";
    const QString owner = roleName("own");
    const QString desk = roleName("desk");
    const QString createdbOnly = roleName("adm");
    arrange(owner, true, QStringLiteral("own"));
    arrange(desk, true, QStringLiteral("desk"));
    sql(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD 'adm'").arg(quoteIdentifier(createdbOnly)));
    const QString backup = backupOf(owner, {}, desk);
    const ConnectionSpec admin = as(createdbOnly, QStringLiteral("adm"), QStringLiteral("postgres"));

    enum class Owner { Member, NotMember, Missing };
    const struct {
        bool superuser;
        Owner owner;
        bool deskThere;
        const char *tablesTo; // "owner", "desk", "admin"; null: refused
    } rows[] = {
        {true, Owner::Member, true, "owner"},       {true, Owner::Member, false, "owner"},
        {true, Owner::NotMember, true, "owner"},    {true, Owner::NotMember, false, "owner"},
        {true, Owner::Missing, true, "desk"},       {true, Owner::Missing, false, "desk"},
        {false, Owner::Member, true, "owner"},      {false, Owner::Member, false, nullptr},
        {false, Owner::NotMember, true, "admin"},   {false, Owner::NotMember, false, nullptr},
        {false, Owner::Missing, true, "admin"},     {false, Owner::Missing, false, nullptr},
    };
    int i = 0;
    for (const auto &k : rows) {
        const QString n = nameOf(QStringLiteral("libdata81_%1").arg(++i));
        SCOPED_TRACE(QStringLiteral("%1, owner %2, desks' role %3")
                         .arg(k.superuser ? QStringLiteral("superuser") : QStringLiteral("CREATEDB only"))
                         .arg(int(k.owner))
                         .arg(k.deskThere ? QStringLiteral("there") : QStringLiteral("missing"))
                         .toStdString());
        arrange(owner, k.owner != Owner::Missing, QStringLiteral("own"));
        if (k.owner == Owner::Member)
            sql(QStringLiteral("GRANT %1 TO %2").arg(quoteIdentifier(owner), quoteIdentifier(createdbOnly)));
        else if (k.owner == Owner::NotMember)
            sql(QStringLiteral("REVOKE %1 FROM %2").arg(quoteIdentifier(owner), quoteIdentifier(createdbOnly)));
        arrange(desk, k.deskThere, QStringLiteral("desk"));
        const QString password = k.deskThere ? QStringLiteral("desk") : QStringLiteral("新的'密码");

        const TaskResult r = restoreDatabase(k.superuser ? *m_super : admin, backup, n, RestoreRoles{desk, password});
        EXPECT_TRUE(noServerEnglish(r.ok ? r.note : r.error)) << (r.ok ? r.note : r.error).toStdString();
        if (!k.tablesTo) {
            ASSERT_FALSE(r.ok);
            for (const QString &word : {desk, QStringLiteral("超级用户"), createdbOnly})
                EXPECT_TRUE(r.error.contains(word)) << r.error.toStdString();
            EXPECT_FALSE(roleExists(desk));
            EXPECT_EQ(m_admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ? OR datname LIKE ?"),
                                     {n, QStringLiteral("korvel\\_restore\\_%1\\_%").arg(QCoreApplication::applicationPid())})
                          .toInt(),
                      0);
            continue;
        }
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        deskWorks(as(desk, password, n));
        const QString tablesTo = QLatin1String(k.tablesTo) == QLatin1String("owner") ? owner
            : QLatin1String(k.tablesTo) == QLatin1String("desk")                      ? desk
                                                                                     : createdbOnly;
        EXPECT_EQ(tableOwner(n), tablesTo);
        if (tablesTo != owner)
            EXPECT_TRUE(r.note.contains(owner)) << r.note.toStdString();
        if (!k.deskThere)
            EXPECT_TRUE(r.note.contains(QStringLiteral("已创建工作站登录角色【%1】").arg(desk))) << r.note.toStdString();
        pool::clear();
        sql(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteIdentifier(n)));
    }
}

// Grants to a role the new server lacks are left out and named; the other
// roles keep theirs, the desks' role among them.
TEST_P(RestoreRolesTest, GrantsToARoleTheServerLacksAreLeftOutAndNamedTheOthersKept)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no roles";
    const QString owner = roleName("own");
    const QString desk = roleName("desk");
    const QString report = roleName("report"); // stays
    const QString audit = roleName("audit");   // not on the new server
    for (const QString &r : {owner, desk, report, audit})
        arrange(r, true, QStringLiteral("own"));
    const QString backup = backupOf(owner, {report, audit}, desk);
    arrange(audit, false, QString());

    const QString n = nameOf(QStringLiteral("libdata82"));
    const TaskResult r = restoreDatabase(*m_super, backup, n, RestoreRoles{desk, QString()});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.note.contains(audit)) << r.note.toStdString();
    EXPECT_FALSE(r.note.contains(report)) << r.note.toStdString();
    EXPECT_TRUE(noServerEnglish(r.note)) << r.note.toStdString();
    EXPECT_EQ(tableOwner(n), owner);
    pool::clear();
    Connection reader;
    ASSERT_TRUE(reader.open(as(report, QStringLiteral("own"), n).toString(), false)) << reader.errorText().toStdString();
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt(), 38);
    EXPECT_FALSE(reader.exec(QStringLiteral("DELETE FROM ztfdl")));
    reader.close();
    deskWorks(as(desk, QStringLiteral("own"), n));
}

// A desk that logs in to a library it may not read (moved by hand, its
// grants gone) takes it for no empty database: it creates nothing and says
// whom to ask. One that may read it but does not own its tables is told
// the same of an upgrade, and works once the owner has made it.
TEST_P(RestoreRolesTest, ADeskOnALibraryItMayNotReadCreatesNothingAndSaysWhomToAsk)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no roles";
    const QString owner = roleName("own");
    const QString desk = roleName("desk");
    arrange(owner, true, QStringLiteral("own"));
    arrange(desk, true, QStringLiteral("desk"));
    const QString n = nameOf(QStringLiteral("libdata83"));
    sql(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(quoteIdentifier(n), quoteIdentifier(owner)));
    Connection own;
    ASSERT_TRUE(own.open(as(owner, QStringLiteral("own"), n).toString(), true)) << own.errorText().toStdString();
    const auto relations = [&] {
        return own.scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace")).toInt();
    };
    const int before = relations();
    // What a move leaves: the schema open to all, the tables to their owner.
    ASSERT_TRUE(own.exec(QStringLiteral("GRANT CREATE ON SCHEMA public TO PUBLIC")));

    pool::clear();
    Connection c;
    EXPECT_FALSE(c.open(as(desk, QStringLiteral("desk"), n).toString(), true));
    for (const QString &word : {desk, owner, QStringLiteral("没有权限"), QStringLiteral("授权")})
        EXPECT_TRUE(c.errorText().contains(word)) << c.errorText().toStdString();
    EXPECT_TRUE(noServerEnglish(c.errorText())) << c.errorText().toStdString();
    EXPECT_EQ(relations(), before);

    // Read and write rights, but an older schema: the upgrade is the owner's.
    ASSERT_TRUE(own.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
                             .arg(quoteIdentifier(desk))));
    ASSERT_TRUE(own.exec(QStringLiteral("UPDATE korvel_schema SET version = version - 1")));
    pool::clear();
    EXPECT_FALSE(c.open(as(desk, QStringLiteral("desk"), n).toString(), true));
    for (const QString &word : {owner, QStringLiteral("升级")})
        EXPECT_TRUE(c.errorText().contains(word)) << c.errorText().toStdString();
    EXPECT_TRUE(noServerEnglish(c.errorText())) << c.errorText().toStdString();
    EXPECT_EQ(relations(), before);
    ASSERT_TRUE(own.exec(QStringLiteral("UPDATE korvel_schema SET version = version + 1")));
    own.close();
    pool::clear();
    ASSERT_TRUE(c.open(as(desk, QStringLiteral("desk"), n).toString(), true)) << c.errorText().toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt(), 38);
}

KORVEL_DB_TESTS(RestoreRolesTest);

} // namespace
} // namespace korvel::test
