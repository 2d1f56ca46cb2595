#pragma once
// A list's delete of its selected rows while another desk deletes some of
// the same rows: what the librarian sees after the delete's question.
#include "common/rowdelete.h"
#include "support/fakeui.h"
#include "support/twodesks.h"

#include <functional>
#include <optional>

namespace korvel::test {

struct ListDeleteRace {
    const char *what;
    // Makes the rows afresh: each run starts from them.
    std::function<void()> setup;
    // Opens the window as the librarian has it, its rows read and the rows
    // to delete selected, and gives its delete (the question is answered Yes).
    std::function<std::function<void()>()> open;
    // The other desk's delete of some of those rows, in the opposite order.
    std::function<std::optional<DeletedRows>(Connection &)> other;
    // What this desk says when the other desk's delete came first, and the
    // title of its boxes.
    QString words;
    QString title;
    // How many rows of this desk's selection are still in their table.
    std::function<int()> left;
    // This desk's statement before which the other desk deletes (apart).
    QString at = QStringLiteral("BEGIN");
    // The delete runs in a transaction of its own (raced in step too).
    bool transaction = true;
};

// Runs the race apart (the other desk's delete commits just before this
// desk's `at`) on both databases and, on PostgreSQL, in step
// (OtherDeskInStep: both desks' transactions interleave, each taking the
// rows in its own order). Each time neither desk fails, every row of the
// selection goes, and this desk shows what the slow order shows: the words
// in an information box under the title when the other desk's delete came
// first (always so apart), nothing after its question when its own did.
inline void expectSlowOrderWords(const ListDeleteRace &race, const QString &setting, Backend backend)
{
    SCOPED_TRACE(race.what);
    std::vector<bool> inStep{false};
    if (backend == Backend::PostgreSQL && race.transaction)
        inStep.push_back(true);
    for (const bool step : inStep) {
        SCOPED_TRACE(step ? "in step" : "apart");
        race.setup();
        const std::function<void()> del = race.open();
        fakeUi().reset();
        fakeUi().answers = {MsgResult::Yes};
        std::optional<DeletedRows> theirs;
        bool ran = false;
        auto other = [&](Connection &c) {
            ran = true;
            theirs = race.other(c);
        };
        if (step) {
            OtherDeskInStep desk(setting, other);
            del();
        } else {
            OtherDeskAt desk(setting, race.at, other);
            del();
        }
        ASSERT_TRUE(ran);
        ASSERT_TRUE(theirs) << "the other desk's delete failed";
        ASSERT_FALSE(fakeUi().messages.empty());
        QStringList after = fakeUi().texts();
        after.removeFirst(); // the question
        if (theirs->deleted > 0) {
            ASSERT_EQ(after, QStringList{race.words});
            const ShownMessage &m = fakeUi().messages.back();
            EXPECT_EQ(m.title, race.title);
            EXPECT_EQ(m.icon, MsgIcon::Information);
            EXPECT_EQ(m.buttons, MsgButtons::Ok);
        } else {
            EXPECT_EQ(after, QStringList());
        }
        EXPECT_EQ(race.left(), 0);
    }
}

} // namespace korvel::test
