// Latencies of provided storage: seconds become scheduler ticks per byte,
// memory accesses add them per byte moved, and offers hand them on.

#include "bus_slave_test_rig.h"

#include "bus/response_status.h"
#include "bus/slave/access_mode.h"
#include "tests/framework/fake_environment.h"

#include <gtest/gtest.h>

namespace {

typedef pv::ResponseStatus S;
using slavetest::SlaveRig;

TEST(BusSlaveLatency, SecondsBecomeTicksPerByteOnTheMemoryPathAndInOffers)
{
    // With a resolution of 1e-9 seconds per tick, 1e-9 s per byte becomes 1 tick and 3e-9 s
    // becomes 3. The second row covers a resolution of zero, where the latencies must come out as
    // 0 ticks instead of the result of a division by zero.
    const struct {
        double resolution;
        uint64_t readTicks, writeTicks;
    } cases[] = {{1e-9, 1, 3}, {0.0, 0, 0}};
    for (const auto& c : cases) {
        fakeenv::Environment environment(c.resolution);
        SlaveRig rig(0x10000, 3, true, &environment.context);
        rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
        static uint8_t host[0x1000];
        rig.control.provideReadWriteStorageEx(0x1000, 0x2000, host, 1e-9, 3e-9);
        uint64_t value = 0;
        pv::AccessBuffer read;
        read.data = reinterpret_cast<uint8_t*>(&value);
        read.setBeatSize(4);
        read.hostRangeFlag = 1;
        EXPECT_EQ(rig.read(0x1010, read, pv::TransactionAttributes()).status, uint32_t(S::OK));
        // The latency is counted per byte moved and returned in the access's own record: one beat
        // of 4 bytes at 1 tick gives 4.
        EXPECT_EQ(read.carriedValue, 4 * c.readTicks) << c.resolution;
        EXPECT_EQ(read.further[0], c.readTicks) << "the offer's read latency";
        EXPECT_EQ(read.further[1], c.writeTicks) << "the offer's write latency";
        pv::AccessBuffer write;
        write.data = reinterpret_cast<uint8_t*>(&value);
        write.setBeatSize(8);
        // Two beats of 8 bytes move 16 bytes, so the 3-tick write latency adds up to 48. A latency
        // charged per beat or per access would give a smaller number.
        write.beatCount = 2;
        pv::TransactionAttributes other;
        other.setIdentifier(9);
        EXPECT_EQ(rig.write(0x1020, write, other).status, uint32_t(S::OK));
        EXPECT_EQ(write.carriedValue, 16 * c.writeTicks) << c.resolution;
        // Outside the provided range there is no latency.
        pv::AccessBuffer plain;
        plain.data = reinterpret_cast<uint8_t*>(&value);
        plain.setBeatSize(4);
        // A third identifier keeps this read apart from the channels that the accesses before it
        // may have left in the master.
        other.setIdentifier(10);
        rig.read(0x3000, plain, other);
        EXPECT_EQ(plain.carriedValue, 0u);
    }
}

} // namespace
