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
