// The partner list of a directed connector: order kept through the move from
// the inline entry to the heap and back, removal in the middle, swap.

#include "framework/connection_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

typedef ke::ConnectionList<int*> List;

// Only the addresses of these are used; their values play no part.
int a, b, c;

TEST(ConnectionList, KeepsOrderFromOneEntryToManyAndBack)
{
    List list;
    EXPECT_TRUE(list.empty());
    list.push_back(&a);
    EXPECT_EQ(list.toVector(), (std::vector<int*>{&a}));
    // The second entry ends the inline storage, and the first must keep its place in front.
    list.push_back(&b);
    list.push_back(&c);
    EXPECT_EQ(list.toVector(), (std::vector<int*>{&a, &b, &c}));

    // Use the returned position, not the old one: erasing can move the entries to other storage.
    // Here it points at &c, which followed the erased &b.
    int** next = list.erase(list.begin() + 1);
    EXPECT_EQ(*next, &c);
    EXPECT_EQ(list.toVector(), (std::vector<int*>{&a, &c}));
    list.erase(list.begin());
    list.erase(list.begin());
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());

    list.push_back(&b);
    list.push_back(&a);
    EXPECT_EQ(list.toVector(), (std::vector<int*>{&b, &a}));
}

TEST(ConnectionList, ErasingTheOnlyEntryLeavesItEmptyAndReusable)
{
    List list;
    list.push_back(&a);
    // With nothing left to follow, the result equals the end of the list as it is after the erase.
    int** next = list.erase(list.begin());
    EXPECT_EQ(next, list.end());
    EXPECT_TRUE(list.empty());
    list.push_back(&c);
    EXPECT_EQ(list.toVector(), (std::vector<int*>{&c}));
}

TEST(ConnectionList, SwapExchangesInlineAndHeapContents)
{
    List one, many;
    one.push_back(&a);
    many.push_back(&b);
    many.push_back(&c);
    // One side is inline and the other on the heap, so contents and storage form both have to
    // change places.
    one.swap(many);
    EXPECT_EQ(one.toVector(), (std::vector<int*>{&b, &c}));
    EXPECT_EQ(many.toVector(), (std::vector<int*>{&a}));
    List empty;
    empty.swap(many);
    EXPECT_TRUE(many.empty());
    EXPECT_EQ(empty.toVector(), (std::vector<int*>{&a}));
}

} // namespace
