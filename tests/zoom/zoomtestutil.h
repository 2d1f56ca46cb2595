#pragma once
// Helpers of the tests that reach Z39.50 servers through the wrapper classes.
#include "cataloguing/copycat/zoom/zoomconnection.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "cataloguing/copycat/zoom/zoomresultset.h"
#include "support/zservers.h"

#include <gtest/gtest.h>
#include <memory>

namespace korvel::test {

// The ZOOM error code a call raises, or 0.
template <typename F>
int raisedCode(F &&call, zoom::ZoomError *out = nullptr)
{
    try {
        call();
    } catch (const zoom::ZoomError &e) {
        if (out)
            *out = e;
        return e.code();
    }
    return 0;
}

// A connection to a test server's database, asking for records in syntax
// with the element set "F".
inline std::shared_ptr<zoom::ZoomConnection> connectTo(const TestZServer &z, const QString &database,
                                                       const QString &syntax = QStringLiteral("Unimarc"))
{
    auto c = zoom::ZoomFactory().CreateZoomConnection(z.host(), z.port());
    c->SetOption(QStringLiteral("databaseName"), database);
    c->SetOption(QStringLiteral("preferredRecordSyntax"), syntax);
    c->SetOption(QStringLiteral("elementSetName"), QStringLiteral("F"));
    return c;
}

inline std::shared_ptr<zoom::ZoomResultSet> search(zoom::ZoomConnection &c, const QString &pqf)
{
    return c.Search(*zoom::ZoomFactory().CreateZoomQuery(pqf));
}

// One yaz-ztest server for every case of a suite.
class ZtestFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = TestZServer::start(TestZServer::Kind::YazZtest).release(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << "no server";
    }
    inline static TestZServer *server = nullptr;
};

// One fixture server (the GBK CNMARC records) for every case of a suite.
class FixtureServer : public ZtestFixture {
protected:
    static void SetUpTestSuite() { server = TestZServer::start(TestZServer::Kind::Fixtures).release(); }
};

} // namespace korvel::test
