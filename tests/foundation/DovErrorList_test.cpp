/*
 * Checks how an error list joins its messages, indexes them from either end and copies them.
 */
#include "foundation/DovErrorList.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {


TEST(ErrorList, ItemsTextAndCopies) {
    TErrorList list;
    EXPECT_EQ(list.GetText(), "");
    list.Add("um");
    EXPECT_EQ(list.GetText(), "um") << "one entry has no line break";
    list.AddWithCode(7, "dois");
    list.Add("três");
    EXPECT_EQ(list.GetText(), "um\r\ndois\r\ntrês");
    EXPECT_EQ(list.GetItem(-1).Message, "três");
    EXPECT_EQ(list.GetItem(1).Code, 7);
    try {
        list.GetItem(3);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
    // With three entries, -1 is the last and -4 falls before the first.
    EXPECT_THROW(list.GetItem(-4), Exception);

    TErrorList copy = TErrorList::CreateCopy(list);
    // Adding a list to itself must stop at the entries it had at the start: 3 become 6.
    copy.AddList(copy);
    EXPECT_EQ(copy.Count(), 6);
    copy.Assign(list);
    EXPECT_EQ(copy.Count(), 3);
    copy.AddError(TError{5, "cinco", 0});
    EXPECT_EQ(copy.GetItem(-1).Code, 5);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    // The changes to the copy have not touched the original.
    EXPECT_EQ(list.Count(), 3);
}

}  // namespace
