#include "common/libpq.h"
#include "common/sharedlibrary.h"

#include <gtest/gtest.h>

using namespace korvel;

// A library opened at run time gives its functions, and says what is
// missing instead of handing out a null function.
TEST(SharedLibraryTest, ResolvesFunctionsAndNamesWhatIsMissing)
{
    SharedLibrary pq("libpq.so.5");
    ASSERT_TRUE(pq.isLoaded()) << pq.error().toStdString();
    int (*version)() = nullptr;
    ASSERT_TRUE(pq.resolve(version, "PQlibVersion")) << pq.error().toStdString();
    EXPECT_GE(version(), 100000);

    int (*missing)() = nullptr;
    EXPECT_FALSE(pq.resolve(missing, "PQnoSuchCall"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(pq.error().contains(QLatin1String("PQnoSuchCall"))) << pq.error().toStdString();

    SharedLibrary none("libkorvel-no-such-library.so.1");
    EXPECT_FALSE(none.isLoaded());
    EXPECT_TRUE(none.error().contains(QLatin1String("libkorvel-no-such-library.so.1"))) << none.error().toStdString();
    EXPECT_FALSE(none.resolve(version, "PQlibVersion"));
    EXPECT_EQ(version, nullptr);
}

// Every libpq call the code makes is found in the installed library.
TEST(SharedLibraryTest, LibPqCallsAreAllFound)
{
    ASSERT_NE(libPq(), nullptr) << libPqError().toStdString();
    EXPECT_TRUE(libPqError().isEmpty());
}
