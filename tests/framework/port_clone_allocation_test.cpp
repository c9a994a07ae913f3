// A port clone whose allocations fail part-way: the allocator's exception
// reaches the caller and nothing of the half-built copy is left behind.
// The binary's global allocation functions count live blocks and can be
// told to fail the n-th allocation from now.

#include "framework/master_connector.h"
#include "framework/peer_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<long> liveBlocks{0};
// Allocations left before the one that fails; negative: none fails.
std::atomic<long> allocationsBeforeFailure{-1};

void* allocate(std::size_t size)
{
    if (allocationsBeforeFailure.load() >= 0 && allocationsBeforeFailure.fetch_sub(1) == 0)
        throw std::bad_alloc();
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    ++liveBlocks;
    return p;
}

void release(void* p) noexcept
{
    if (p == nullptr)
        return;
    --liveBlocks;
    std::free(p);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

namespace {

// A port of three behaviours of the three connector classes, under names
// too long for the short-string buffer, so that naming allocates too.
struct ThreePorts : ke::Port {
    ke::SlaveConnector<int (*)(int)> first;
    ke::MasterConnector<void (*)(bool)> second;
    ke::PeerConnector<unsigned (*)()> third;
    ThreePorts()
    {
        addBehaviour("a behaviour with a long name", first);
        addBehaviour("another behaviour with a long name", second);
        addBehaviour("a third behaviour with a long name", third);
    }
};

TEST(PortCloneAllocation, AFailedAllocationPassesOnAndLeavesNothingBehind)
{
    ThreePorts port;
    bool completed = false;
    for (long failAt = 0; !completed && failAt < 1000; ++failAt) {
        SCOPED_TRACE(failAt);
        const long before = liveBlocks.load();
        allocationsBeforeFailure = failAt;
        ke::Port* copy = nullptr;
        try {
            copy = port.clone();
        } catch (const std::bad_alloc&) {
        }
        allocationsBeforeFailure = -1;
        if (copy != nullptr) {
            completed = true;
            EXPECT_GT(failAt, 3); // every connector and the port itself allocate
            EXPECT_EQ(copy->getBehaviourCount(), 3u);
            delete copy;
        }
        EXPECT_EQ(liveBlocks.load(), before);
    }
    EXPECT_TRUE(completed);
}

} // namespace
