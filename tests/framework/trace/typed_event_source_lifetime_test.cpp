// A typed trace source goes away through its base like any other source.
#include "framework/trace/event_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

TEST(TypedEventSource, DiesThroughItsBase)
{
    std::unique_ptr<ke::EventSourceBase> bytes(new ke::EventSource<uint64_t, uint8_t, bool>("RxByte", "received"));
    std::unique_ptr<ke::EventSourceBase> text(new ke::EventSource<uint64_t, const char*>("Line", "a line"));
    EXPECT_STREQ("RxByte", bytes->getName());
    bytes.reset();
    text.reset();
}

} // namespace
