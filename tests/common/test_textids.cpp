#include "common/textids.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using korvel::TextIdRuns;
using korvel::TextIds;

namespace {

// Texts of every kind the table keeps apart: empty, inline (up to 16
// bytes), exactly 16 and 17 bytes, long ones alike in their first 16
// bytes, a NUL inside, and enough of them to make the table grow often.
std::vector<std::string> texts()
{
    std::vector<std::string> out{"", "a", std::string(16, 'x'), std::string(17, 'x'), std::string("a\0b", 3),
                                 std::string("a\0c", 3), "0123456789abcdefA", "0123456789abcdefB"};
    for (int i = 0; i < 5000; ++i)
        out.push_back((i % 3 ? "R" : "a long card number of reader ") + std::to_string(i));
    return out;
}

} // namespace

TEST(TextIds, EachTextKeepsTheNumberItFirstGot)
{
    const std::vector<std::string> all = texts();
    TextIds ids;
    std::map<std::string, int> expected;
    for (const std::string &t : all) {
        const int id = ids.add(t);
        EXPECT_EQ(id, int(expected.size())) << t;
        expected.emplace(t, id);
    }
    EXPECT_EQ(ids.size(), int(all.size()));
    for (const auto &[t, id] : expected) {
        EXPECT_EQ(ids.add(t), id) << t;
        EXPECT_EQ(ids.find(t), id) << t;
    }
    EXPECT_EQ(ids.find("R5000"), -1);
    EXPECT_EQ(ids.find(std::string(18, 'x')), -1);
    EXPECT_EQ(TextIds().find("a"), -1);
}

TEST(TextIds, RunsGiveTheNumbersInTheOrderPushed)
{
    const std::vector<std::string> all = texts();
    TextIds ids;
    std::vector<std::pair<int, int>> got;  // (number, position pushed)
    TextIdRuns<int> adding(ids, TextIdRuns<int>::Add, [&](int id, const int &at) { got.emplace_back(id, at); });
    for (size_t i = 0; i < all.size(); ++i) {
        std::string text = all[i];  // the pushed bytes change right after, as a row's do
        adding.push(text, int(i));
        text.assign(text.size(), '?');
    }
    adding.push(all[7], -1);  // again: its first number
    adding.flush();
    ASSERT_EQ(got.size(), all.size() + 1);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(got[i], std::make_pair(int(i), int(i)));
    EXPECT_EQ(got.back(), std::make_pair(7, -1));

    std::vector<int> found;
    TextIdRuns<int> finding(ids, TextIdRuns<int>::Find, [&](int id, const int &) { found.push_back(id); });
    for (const char *t : {"R1", "nobody", "", "0123456789abcdefB"})
        finding.push(t, 0);
    finding.flush();
    finding.flush();  // nothing more
    EXPECT_EQ(found, std::vector<int>({ids.find("R1"), -1, 0, 7}));
    EXPECT_EQ(ids.size(), int(all.size()));
}
