#include "framework/trace/trace_string_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/trace/trace_enum_table.h"
#include "tests/framework/fresh_process.h"

// The pool is the process's and other cases fill it: names unique to each
// run keep a case true when the binary runs it again (--gtest_repeat).
std::string fresh(const std::string& name)
{
    static int runs = 0;
    return name + "_" + std::to_string(++runs);
}

TEST(TraceStringPool, RoomFor4000NamesFromStartUp)
{
    // At start-up: in a fresh process, not after the other cases.
    testsupport::expectInFreshProcess([] {
        return ke::traceStringPool::size() <= 4000ul && ke::traceStringPool::capacity() == 4000ul ? 0 : 1;
    });
}

TEST(TraceStringPool, MoreThan4000EnumNamesAreKept)
{
    const std::string prefix = fresh("value");
    const unsigned long before = ke::traceStringPool::size();
    trace_source_details::enum_table table("many");
    for (int i = 0; i < 5000; ++i)
        table.add(i, prefix + std::to_string(i));
    EXPECT_EQ(before + 5000, ke::traceStringPool::size());
    for (int i : {0, 3999, 4000, 4999})
        EXPECT_EQ(prefix + std::to_string(i), std::string(table.lookup(i)));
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
    const std::string newName = fresh("NEW_NAME");
    second.add(9, newName);
    EXPECT_EQ(before + 1, ke::traceStringPool::size());
    EXPECT_EQ(newName, second.lookup(9));
    EXPECT_STREQ("", second.add(10, nullptr).lookup(10));
}
