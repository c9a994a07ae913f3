// The slot table: stable indices, reuse of the most recently freed slot,
// reset when no live slot remains, and iteration over live slots.

#include "framework/slot_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
    int id;
};

typedef ke::SlotTable<Item*, 4> Table;

std::vector<int> live(const Table& table)
{
    std::vector<int> ids;
    for (size_t i = table.firstLive(); i < table.size(); i = table.next(i))
        ids.push_back(table.at(i)->id);
    return ids;
}

TEST(SlotTable, FreedSlotsAreReusedMostRecentFirst)
{
    Item a{0}, b{1}, c{2}, d{3};
    Table table;
    EXPECT_EQ(table.freeHead(), Table::none);
    EXPECT_EQ(table.insertSlot(&a), 0u);
    EXPECT_EQ(table.insertSlot(&b), 1u);
    EXPECT_EQ(table.insertSlot(&c), 2u);
    table.freeSlot(1);
    EXPECT_EQ(table.freeHead(), 3u);
    EXPECT_EQ(table.freeCount(), 1u);
    EXPECT_EQ(table.insertSlot(&d), 1u);
    EXPECT_EQ(table.freeHead(), Table::none);
    EXPECT_EQ(table.freeCount(), 0u);
    table.freeSlot(2); // the last index: removed, the chain untouched
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.freeHead(), Table::none);
    table.freeSlot(0);
    EXPECT_EQ(table.freeHead(), 1u);
    table.freeSlot(1); // the only live slot left: reset
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.freeCount(), 0u);
    EXPECT_EQ(table.freeHead(), Table::none);
    EXPECT_EQ(table.insertSlot(&a), 0u);
}

TEST(SlotTable, FiveSlotsWithOneAndThreeFreed)
{
    Item items[6] = {{0}, {1}, {2}, {3}, {4}, {5}};
    Table table;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table.insertSlot(&items[i]), static_cast<size_t>(i)); // the fifth on the heap
    table.freeSlot(1);
    table.freeSlot(3);
    EXPECT_EQ(live(table), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(table.lastLiveSlot(), 4u);
    EXPECT_EQ(table.insertSlot(&items[5]), 3u);
    EXPECT_EQ(table.insertSlot(&items[1]), 1u);
    EXPECT_EQ(live(table), (std::vector<int>{0, 1, 2, 5, 4}));
    for (size_t i : {0u, 1u, 2u, 3u})
        table.freeSlot(i);
    EXPECT_EQ(table.size(), 5u); // slot 4 still live
    table.freeSlot(4);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.insertSlot(&items[0]), 0u);
}

TEST(SlotTable, IterationSkipsFreeSlots)
{
    Item a{0}, b{1}, c{2};
    Table table;
    table.insertSlot(&a);
    table.insertSlot(&b);
    table.insertSlot(&c);
    table.freeSlot(1);
    EXPECT_EQ(live(table), (std::vector<int>{0, 2}));
    EXPECT_EQ(table.previous(2), 0u);
    EXPECT_EQ(table.previous(0), table.size()); // below index 0 is the end
    EXPECT_FALSE(table.isLive(1));
    EXPECT_EQ(table.liveCount(), 2u);
    Table empty;
    EXPECT_EQ(empty.lastLiveSlot(), Table::none);
    EXPECT_EQ(empty.firstLive(), 0u);
}

} // namespace
