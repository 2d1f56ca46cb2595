#pragma once
// The connection-failure box every work program shows for a library it
// cannot reach, whichever form meets the failure.
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <functional>
#include <gtest/gtest.h>

namespace korvel::test {

// "对不起，连接数据库失败！错误原因如下：", the reason, the question whether to
// enter the connection settings again; "管理系统操作提示", Yes and No, the
// information icon.
inline void expectConnectionFailureBox(const ShownMessage &m)
{
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("对不起，连接数据库失败！错误原因如下：\n"))) << m.text.toStdString();
    EXPECT_TRUE(m.text.endsWith(QStringLiteral("\n重新输入连接数据库的信息吗?"))) << m.text.toStdString();
    EXPECT_FALSE(m.text.contains(QStringLiteral("出现意外错误"))) << m.text.toStdString();
    EXPECT_EQ(m.title, QStringLiteral("管理系统操作提示"));
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(m.icon, MsgIcon::Information);
}

// Loses the test's library in each way its backend has (the server stopped
// under the open window, the library moved away), runs act each time and
// expects the first message it shows after `before` others (questions act
// answers itself) to be the connection-failure box. A library closed as a
// restore closes it is named so, whatever session the window had: never
// the server's words about the session it ended.
inline void expectEachLossInTheConnectionFailureBox(DbTest &test, const std::function<void()> &act,
                                                    size_t before = 0)
{
    for (const LibraryLoss how : test.libraryLosses()) {
        SCOPED_TRACE(how == LibraryLoss::Closed ? "closed" : "moved");
        test.loseLibrary(how);
        fakeUi().reset();
        act();
        ASSERT_GT(fakeUi().messages.size(), before) << fakeUi().lastText().toStdString();
        const ShownMessage &box = fakeUi().messages[before];
        expectConnectionFailureBox(box);
        if (how == LibraryLoss::Closed)
            EXPECT_TRUE(box.text.section(QLatin1Char('\n'), 1).startsWith(connectFailureLead(ConnectFailure::RestorePending)))
                << box.text.toStdString();
    }
}

} // namespace korvel::test
