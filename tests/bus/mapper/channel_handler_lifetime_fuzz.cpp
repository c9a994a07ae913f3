// Channel handlers that outlive what made them: a mapper that goes while a
// master still holds channels with handlers on them, the intermediary going
// first or last, channels released before and after. Random accesses,
// resets and bus-map changes come first. A fixed amount of work; under
// AddressSanitizer it shows that no handler touches a mapper, a port or an
// intermediary that has gone.

#include "bus/channel/remap_context_transaction_generator.h"
#include "bus/mapper/pv_bus_modifier_factory.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "bus/response_status.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

using mappertest::Mapper;
using mappertest::PassingIntermediary;
using mappertest::word;
using mappertest::Memory;
using mappertest::MessageSink;
using mappertest::ScriptedOwner;
using mappertest::Sender;
typedef pv::ResponseStatus S;

int iterations()
{
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 1000;
}

// A memory below a mapper whose owner puts the intermediary (while there is
// one) on the channels; the master side holds every channel it made. Each
// part can be taken away on its own.
struct Bench {
    Bench()
    {
        memory.below(mapper->masterPort());
        owner.attach((*mapper)->control);
        owner.script = [this](pv::RemapRequest& r) {
            if (intermediary && withIntermediary) {
                r.intermediary = intermediary.get();
                r.handlerContext = 0;
            }
            return 0u;
        };
        sender.reset(new Sender(mapper->slavePort()));
        sink.reset(new MessageSink(*mapper->component));
    }
    ~Bench()
    {
        sender.reset();
        intermediary.reset();
        mapper.reset();
    }

    Memory memory;
    ScriptedOwner owner;
    std::unique_ptr<Mapper<1, 1>> mapper{new Mapper<1, 1>(pv::PVBusModifierFactory::create())};
    std::unique_ptr<PassingIntermediary> intermediary{new PassingIntermediary()};
    bool withIntermediary = true;
    std::unique_ptr<Sender> sender;
    // Takes the late-reset message a reset after traffic brings.
    std::unique_ptr<MessageSink> sink;
};

TEST(ChannelHandlerLifetime, MapperGoesBeforeTheMasterHoldingItsChannels)
{
    Bench bench;
    uint32_t value = 0x5A5A;
    for (uint64_t page : {0x1000u, 0x4000u, 0x9000u}) {
        pv::AccessBuffer write = word(&value);
        ASSERT_EQ(bench.sender->send<pv::AccessWrite>(page, write).status, S::OK);
        pv::AccessBuffer read = word(&value);
        ASSERT_EQ(bench.sender->send<pv::AccessRead>(page + 8, read).status, S::OK);
    }
    ASSERT_EQ((*bench.mapper)->channelHandlers.liveCount(), 6u);
    ASSERT_EQ(bench.intermediary->state->channelHandlers.liveCount(), 6u);

    bench.mapper.reset();
    EXPECT_EQ(bench.intermediary->state->channelHandlers.liveCount(), 0u) << "every handler detached";
    for (pv::Channel<pv::AccessRead>* channel : bench.sender->reads)
        EXPECT_TRUE(channel->upstreamRange().isEmpty()) << "a master routes again instead of using it";
    for (pv::Channel<pv::AccessWrite>* channel : bench.sender->writes)
        EXPECT_TRUE(channel->upstreamRange().isEmpty());
    bench.sender.reset(); // the master lets its channels go last
}

TEST(ChannelHandlerLifetime, MapperGoesAfterItsIntermediaryAndBeforeTheChannels)
{
    Bench bench;
    uint32_t value = 0;
    pv::AccessBuffer read = word(&value);
    ASSERT_EQ(bench.sender->send<pv::AccessRead>(0x2000, read).status, S::OK);
    bench.intermediary.reset();
    EXPECT_EQ((*bench.mapper)->channelHandlers.liveCount(), 0u) << "detaching gave the channel's handler up";
    bench.mapper.reset();
    bench.sender.reset();
}

// Random traffic, then the parts go in a random order.
TEST(ChannelHandlerLifetime, RandomTrafficThenRandomTearDown)
{
    std::mt19937 random(20261217);
    const auto below = [&random](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    for (int run = 0; run < iterations(); ++run) {
        Bench bench;
        const uint32_t steps = 5 + below(30);
        for (uint32_t step = 0; step < steps; ++step) {
            uint32_t value = below(0x10000);
            const uint64_t address = below(16) * 0x1000 + below(0x400) * 4;
            Sender& sender = *bench.sender;
            switch (below(9)) {
            case 0:
            case 1: {
                pv::AccessBuffer record = word(&value);
                sender.send<pv::AccessRead>(address, record);
                break;
            }
            case 2: {
                pv::AccessBuffer record = word(&value);
                sender.send<pv::AccessWrite>(address, record);
                break;
            }
            case 3:
                if (!sender.reads.empty()) {
                    pv::AccessBuffer record = word(&value);
                    sender.again(sender.reads[below(static_cast<uint32_t>(sender.reads.size()))], address, record);
                }
                break;
            case 4:
                if (!sender.writes.empty()) {
                    const size_t at = below(static_cast<uint32_t>(sender.writes.size()));
                    sender.writes[at]->release();
                    sender.writes.erase(sender.writes.begin() + static_cast<long>(at));
                }
                break;
            case 5: bench.owner.port.reset(); break;
            case 6: bench.owner.port.allBusMapChanging(); break;
            case 7: bench.withIntermediary = !bench.withIntermediary; break;
            default:
                if (below(4) == 0)
                    bench.intermediary.reset();
                break;
            }
        }
        // The master side, the intermediary and the mapper go in any order.
        switch (below(6)) {
        case 0: bench.mapper.reset(); bench.intermediary.reset(); break;
        case 1: bench.mapper.reset(); bench.sender.reset(); break;
        case 2: bench.intermediary.reset(); bench.mapper.reset(); break;
        case 3: bench.sender.reset(); bench.mapper.reset(); break;
        case 4: bench.intermediary.reset(); bench.sender.reset(); break;
        default: break;
        }
    }
}

} // namespace
