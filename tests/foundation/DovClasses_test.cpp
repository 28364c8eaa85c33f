/*
 * Checks the small containers and helpers of the foundation library: string and integer lists, a
 * growing list of callbacks, optional values and reading a stream into a string. The tests are
 * independent of each other and concentrate on edges such as empty input, indexes out of range and
 * growth steps.
 */
#include "foundation/DovClasses.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(StringList, Join) {
    struct Case {
        std::vector<std::string> lines;
        const char* separator;
        const char* expected;
    };
    // An empty line in the middle keeps both separators, giving a;;c, and an empty list gives an
    // empty text.
    const Case cases[] = {
        {{}, ",", ""},
        {{"única"}, ", ", "única"},
        {{"a", "", "c"}, ";", "a;;c"},
        {{"1", "2"}, "", "12"},
    };
    for (const auto& c : cases) {
        DovClasses::TStringList list;
        for (const auto& line : c.lines) {
            list.Add(line);
        }
        EXPECT_EQ(list.Join(c.separator), c.expected);
    }
    DovClasses::TStringList list{"Ação", "b"};
    // The search ignores case for accented letters too.
    EXPECT_EQ(list.IndexOf("AÇÃO"), 0);
    EXPECT_EQ(list.IndexOf("c"), -1);
    // The last line also ends with a line break.
    EXPECT_EQ(list.Text(), "Ação\r\nb\r\n");
    // Two items make 0 and 1 the valid indexes, so 2 is the first one refused.
    EXPECT_THROW(list.Delete(2), Exception);
}

TEST(IntegerList, HoldsIntegersByIndex) {
    TIntegerList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add(7), 0);
    EXPECT_EQ(list.Add(-3), 1);
    EXPECT_EQ(list.GetItem(0), 7);
    EXPECT_EQ(list[1], -3);
    EXPECT_THROW(list.GetItem(2), Exception);
    EXPECT_THROW(list.GetItem(-1), Exception);
}

TEST(Delegate, GrowsToFourThenDoublesAndCallsInOrder) {
    struct Item {
        int id;
    };
    TDelegate<Item*> delegate;
    EXPECT_EQ(delegate.Capacity(), 0);
    std::vector<std::string> calls;
    // Capacity after each Add: the first jumps from 0 to 4, and the fifth no longer fits and
    // doubles it to 8.
    const int expectedCapacity[] = {4, 4, 4, 4, 8};
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value so that each callback keeps its own number, which makes
        // the call order visible.
        delegate.Add([&calls, i](Item* item) { calls.push_back(std::to_string(i) + ":" + std::to_string(item->id)); });
        EXPECT_EQ(delegate.Capacity(), expectedCapacity[i]) << i;
    }
    EXPECT_EQ(delegate.Count(), 5);
    Item item{42};
    delegate.Invoke(&item);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:42", "1:42", "2:42", "3:42", "4:42"}));
    for (int i = 0; i < 4; ++i) {
        delegate.Add([](Item*) {});
    }
    // Nine callbacks exceed 8, so the capacity doubles once more.
    EXPECT_EQ(delegate.Capacity(), 16);
}

TEST(Optionals, HoldTheirTwoFields) {
    auto i = MakeOptionalInteger(true, 5);
    EXPECT_TRUE(i.Enabled);
    EXPECT_EQ(i.Value, 5);
    auto c = MakeOptionalCurrency(false, Currency::FromScaled(12345));
    // The value is kept even when the optional is not enabled.
    EXPECT_FALSE(c.Enabled);
    EXPECT_EQ(c.Value.Scaled(), 12345);
    EXPECT_FALSE(TOptionalInteger{}.Enabled);
}

TEST(StreamToString, ReadsFromTheStart) {
    std::stringstream stream;
    // The explicit length of 7 keeps the zero byte; without it the string would end after ab.
    stream << std::string("ab\0c\r\nd", 7);
    // Moves the read position away from the start, which must not shorten the result.
    stream.seekg(3);
    EXPECT_EQ(StreamToString(stream), std::string("ab\0c\r\nd", 7));
    std::string rest;
    stream >> rest;  // at the end, read again from the start
    // An extraction at the end of a stream sets its error flags, and the whole text is still
    // expected afterwards.
    EXPECT_EQ(StreamToString(stream), std::string("ab\0c\r\nd", 7));
    std::stringstream empty;
    EXPECT_EQ(StreamToString(empty), "");
}

}  // namespace
