// Random work on bus slaves driven from outside: modes and provided storage
// over random ranges, options, atomics, unaligned, wide and zero-beat
// accesses, block cuts, peripherals that change their slave during a call,
// storage hand-out, revocation and reset. A fixed amount of work; under
// AddressSanitizer it shows that no path reads or writes outside what it
// was given.

#include "bus_slave_test_rig.h"

#include "bus/atomic_request.h"
#include "bus/response_status.h"
#include "bus/slave/access_mode.h"
#include "bus/user_payload_base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using slavetest::SlaveRig;

// One seeded generator drives the whole run: for each random slave, up to 500 steps are drawn, six
// in ten of them accesses and the rest storage changes, options, hand-outs, and reset or
// revocation. The peripheral's during hook draws from the same generator, so changes made in the
// middle of a call belong to the same sequence. No result is compared; a failure shows as a crash
// or a sanitizer report. The slave has only eight pages, so steps often meet on the same page.
constexpr uint64_t slaveBytes = 0x8000;

// An unset variable, text that is not a number, zero and negative values all give 20000.
int iterations()
{
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 20000;
}

struct Fuzzer {
    explicit Fuzzer(uint32_t seed) : random(seed) {}

    // n must be at least 1. The distribution includes its upper bound, hence n - 1, which for 0
    // would wrap to the largest 64-bit value.
    uint64_t below(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(random); }
    bool chance(int percent) { return below(100) < static_cast<uint64_t>(percent); }
    // Addresses near block and page edges more often than elsewhere.
    uint64_t address()
    {
        const uint64_t page = below(slaveBytes / 0x1000 + 1) * 0x1000; // one page past the end wraps
        switch (below(4)) {
        // Picks one of the last 24 bytes of the page, so accesses of several beats often run on
        // into the next page.
        case 0: return page + 0x1000 - 1 - below(24);
        // Lands within 23 bytes either side of the middle of the page, from 0x7E9 to 0x817, where
        // a page cut in two has its block edge.
        case 1: return page + 0x800 - below(24) + below(24);
        default: return page + below(0x1000);
        }
    }
    uint64_t boundary()
    {
        static const uint64_t grains[] = {0x8, 0x10, 0x40, 0x100, 0x800, 0x1000};
        // The two grains are drawn separately, so the result is a multiple of 8 but can lie far
        // past the slave: a count of 0x1000 from grain 8 times grain 0x1000 gives 0x1000000.
        return below(slaveBytes / grains[below(6)] + 1) * grains[below(6)];
    }

    void changeStorage(SlaveRig& rig)
    {
        uint64_t start = boundary(), end = boundary();
        if (chance(10))
            std::swap(start, end); // reversed or empty ranges change nothing
        switch (below(4)) {
        case 0:
            rig.control.setAccess(start, end, static_cast<pv::accessType>(below(4)),
                                  static_cast<pv::accessMode>(below(6)));
            break;
        case 1: {
            // The order test comes first because the unsigned difference of a reversed range would
            // wrap to a huge length. The cap of 16 KiB limits memory, since buffers are kept until
            // the fuzzer is destroyed.
            if (end <= start || end - start > 0x4000)
                break;
            // The trailing parentheses zero the buffer. It is stored in buffers before the slave
            // sees its address, so the fuzzer owns it from the start.
            buffers.emplace_back(new uint8_t[end - start + 16]());
            uint8_t* host = buffers.back().get();
            switch (below(3)) {
            case 0: rig.control.provideReadStorage(start, end, host); break;
            case 1: rig.control.provideWriteStorage(start, end, host); break;
            default: rig.control.provideReadWriteStorage(start, end, host); break;
            }
            break;
        }
        case 2: rig.control.provideReadWriteStorage(start, end, nullptr); break;
        default: rig.control.setFillPattern(static_cast<uint32_t>(random()), static_cast<uint32_t>(random())); break;
        }
    }

    void configure(SlaveRig& rig)
    {
        pv::slave_config_t options;
        options.transaction_type_mask = chance(80) ? 0xC5F83Fu : static_cast<uint32_t>(random());
        options.accept_non_plain = chance(30);
        options.enable_atomic_ops = chance(50);
        options.forward_zero_length = chance(30);
        options.allow_unmonitored_exclusive = chance(30);
        options.track_uninitialised = chance(25);
        rig.control.configure(&options);
    }

    void access(SlaveRig& rig)
    {
        static const uint32_t sizes[] = {0, 1, 2, 4, 8, 16};
        const uint32_t bytes = sizes[below(6)];
        const uint32_t beats = static_cast<uint32_t>(below(9));
        // Sized for the largest access drawn, 8 beats of 16 bytes or 128 bytes, with 16 to spare.
        // The status array likewise has room for 8 beats and 8 more.
        uint8_t data[16 * 8 + 16];
        uint8_t status[8 + 8];
        std::memset(data, static_cast<int>(below(256)), sizeof data);
        pv::AccessBuffer record;
        record.data = data;
        record.setBeatSize(bytes);
        record.beatCount = beats;
        record.beatStatus = chance(60) ? status : nullptr;
        record.hostRangeFlag = chance(70) ? 1 : 0;
        record.watchWrites = chance(20) ? 1 : 0;
        record.setOperationCode(chance(80) ? 18 : static_cast<int32_t>(below(24)));
        pv::TransactionAttributes attributes;
        attributes.attributeWord = static_cast<uint32_t>(random()) & 0x00060F00u; // exclusive, debug, shareability
        attributes.setIdentifier(static_cast<int32_t>(below(4)));
        const uint64_t operands[4] = {random(), random(), random(), random()};
        static const uint8_t operandSizes[] = {1, 2, 4, 8, 16};
        pv::AtomicRequest operation(static_cast<far_atomic::far_atomic_op_t>(chance(90) ? below(10) : 16), chance(50),
                                    chance(50), operands, operandSizes[below(5)]);
        // The payload carries the address of operation as an integer, so operation, payload and
        // data must all stay alive until the read or write below returns.
        pv::UserPayloadBase payload(0, reinterpret_cast<uintptr_t>(&operation), 2);
        if (chance(15)) {
            attributes.setKind(2);
            record.userPayload = &payload;
        } else if (chance(5)) {
            // This draw can also give 2, the kind used above for atomics, but here no payload is
            // attached to the record.
            attributes.setKind(static_cast<uint32_t>(below(16)));
        }
        const uint64_t at = address();
        if (chance(50))
            rig.read(at, record, attributes);
        else
            rig.write(at, record, attributes);
    }

    void handOut(SlaveRig& rig)
    {
        // address() can fall in the page past the end; the modulo turns 0x8010 into 0x10, so the
        // address and its limit are compared inside the slave.
        const uint64_t at = address() % slaveBytes;
        uint64_t limit = 0;
        if (chance(50)) {
            const uint8_t* p = rig.control.getReadStorage(at, &limit);
            // Reads the last byte granted: p stands for at, so with at 0x1FF0 and limit 0x2000 the
            // index is 15. A null pointer or an empty span is skipped.
            if (p != nullptr && limit > at)
                sink ^= p[limit - at - 1];
        } else {
            uint8_t* p = rig.control.getWriteStorage(at, &limit);
            // Writes the whole granted span, so a limit that promises more than the storage holds
            // runs into the sanitizer.
            if (p != nullptr && limit > at)
                std::memset(p, 0x3C, limit - at);
        }
    }

    std::mt19937_64 random;
    std::vector<std::unique_ptr<uint8_t[]>> buffers; // provided storage outlives the slave
    uint8_t sink = 0;
};

TEST(BusSlaveFuzz, RandomWorkOnRandomSlaves)
{
    const int total = iterations();
    // Declared outside the loop so that the random sequence continues from slave to slave and the
    // provided buffers outlive each rig.
    Fuzzer fuzz(0x5eed26);
    int done = 0;
    while (done < total) {
        SlaveRig rig(slaveBytes, static_cast<uint32_t>(fuzz.below(5)), fuzz.chance(80));
        // The range 0 to 0 covers all addresses, so each slave starts with memory everywhere and
        // later steps alter that.
        rig.control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
        SlaveRig* self = &rig;
        // The hook changes the slave in three of twelve draws and otherwise does nothing. It may
        // replace modes, reset or revoke while an access is still in progress, so the slave must
        // not rely on state it looked up before the call.
        rig.peripheral.during = [&fuzz, self] {
            switch (fuzz.below(12)) {
            case 0: self->control.setAccess(0, slaveBytes, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY); break;
            case 1: self->control.reset(); break;
            case 2: self->peripheral.port.revokePrefetch(nullptr, ke::range_t<uint64_t>(0, 0)); break;
            default: break;
            }
        };
        // done counts steps over all slaves, so the run stops exactly at total, even part way
        // through a slave. The default 20000 steps make 40 slaves.
        for (int step = 0; step < 500 && done < total; ++step, ++done) {
            switch (fuzz.below(10)) {
            case 0: fuzz.changeStorage(rig); break;
            case 1: fuzz.configure(rig); break;
            case 2: fuzz.handOut(rig); break;
            case 3:
                if (fuzz.chance(50))
                    rig.control.reset();
                else
                    rig.peripheral.port.revokePrefetch(nullptr, ke::range_t<uint64_t>(0, 0));
                break;
            default: fuzz.access(rig); break;
            }
        }
        // The hook points back at the rig that holds it; clearing it first keeps it from running
        // while the rig is being destroyed.
        rig.peripheral.during = nullptr;
    }
    SUCCEED();
}

} // namespace
