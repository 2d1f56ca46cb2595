// The wait cursor guard shows the hourglass while it lives and takes back
// only its own pointer, once, however it ends.
#include "common/ui/waitcursor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <optional>

using korvel::WaitCursor;

namespace {

std::optional<Qt::CursorShape> shownShape()
{
    if (const QCursor *c = QApplication::overrideCursor())
        return c->shape();
    return std::nullopt;
}

} // namespace

TEST(WaitCursor, ShowsTheHourglassForItsScopeAndLeavesAnOuterPointer)
{
    ASSERT_EQ(shownShape(), std::nullopt);
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        WaitCursor busy;
        EXPECT_EQ(shownShape(), Qt::WaitCursor);
        busy.release();
        EXPECT_EQ(shownShape(), Qt::CrossCursor);
        busy.release(); // a second release takes nothing more
        EXPECT_EQ(shownShape(), Qt::CrossCursor);
    }
    EXPECT_EQ(shownShape(), Qt::CrossCursor); // nor does the destructor after a release
    {
        const WaitCursor outer;
        {
            const WaitCursor inner;
            EXPECT_EQ(shownShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(shownShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(shownShape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(shownShape(), std::nullopt);
}
