#include "framework/trace/trace_string_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/trace/trace_enum_table.h"

TEST(TraceStringPool, RoomFor4000NamesFromStartUp)
{
    ASSERT_LE(ke::traceStringPool::size(), 4000ul);
    EXPECT_EQ(4000ul, ke::traceStringPool::capacity());
}

TEST(TraceStringPool, MoreThan4000EnumNamesAreKept)
{
    const unsigned long before = ke::traceStringPool::size();
    trace_source_details::enum_table table("many");
    for (int i = 0; i < 5000; ++i)
        table.add(i, "value" + std::to_string(i));
    EXPECT_EQ(before + 5000, ke::traceStringPool::size());
    for (int i : {0, 3999, 4000, 4999})
        EXPECT_EQ("value" + std::to_string(i), std::string(table.lookup(i)));
    // The names outlive the table that copied them; freeing them at exit
    // leaves nothing for a leak checker to report.
}

TEST(TraceStringPool, EqualNamesAreKeptOnce)
{
    // A tree built again declares the same value names: they cost nothing
    // the second time, and each table still finds its own.
    trace_source_details::enum_table first("first");
    first.add(0, "SHARED_NAME_OF_A_VALUE").add(1, "ONLY_IN_FIRST");
    const unsigned long before = ke::traceStringPool::size();
    trace_source_details::enum_table second("second");
    second.add(7, "SHARED_NAME_OF_A_VALUE").add(8, std::string("ONLY_IN_") + "FIRST");
    EXPECT_EQ(before, ke::traceStringPool::size());
    EXPECT_EQ(first.lookup(0), second.lookup(7));
    EXPECT_STREQ("ONLY_IN_FIRST", second.lookup(8));
    second.add(9, "NEW_NAME");
    EXPECT_EQ(before + 1, ke::traceStringPool::size());
    EXPECT_STREQ("NEW_NAME", second.lookup(9));
    EXPECT_STREQ("", second.add(10, nullptr).lookup(10));
}
