// Random register accesses through the device behaviours, mixed with random
// frames from the link (0 to 4,000 bytes), loopback switches, MMU commands
// and resets. After every step the packet memory's invariants hold; under
// AddressSanitizer it shows that no access reaches outside the memory.

#include "tests/components/network/smsc/smsc_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using namespace smsctest;

int iterations()
{
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 200000;
}

TEST(SMSCFuzz, RandomAccessesFramesLoopbackAndResets)
{
    for (uint32_t cacheSize : {8192u, 20000u, 131072u}) {
        Rig rig(enabledParams(cacheSize));
        std::mt19937 random(cacheSize);
        std::vector<uint8_t> frame(4000);
        const uint32_t widths[] = {1, 2, 4};
        const int n = iterations() / 3;
        for (int i = 0; i < n; ++i) {
            const uint32_t pick = random() % 100;
            if (pick < 70) {
                const uint32_t width = widths[random() % 3];
                const uint32_t offset = random() % 18;
                if (random() % 2 == 0)
                    rig.wr(offset, static_cast<uint32_t>(random()), width);
                else
                    rig.access(offset, width);
            } else if (pick < 78) {
                // The commands a driver uses, on the bank it selects.
                rig.bank(random() % 2 == 0 ? 2 : random() % 8);
                rig.wr(MMU_COMMAND, (random() % 8) << 5);
            } else if (pick < 92) {
                const uint32_t length = random() % 4001;
                for (uint32_t k = 0; k < length; ++k)
                    frame[k] = static_cast<uint8_t>(random());
                EthernetFrame f(frame.data(), static_cast<int32_t>(length));
                rig.bridge.eth.sendToMaster(&f);
            } else if (pick < 97) {
                rig.smsc->hostInterface().setLoopback(random() % 2 == 0);
                rig.smsc->deliverReceivedFrames();
            } else if (pick < 99) {
                rig.bank(0);
                rig.wr(RCR + 1, random() % 2 == 0 ? 0x80 : 0x00); // soft reset
            } else {
                rig.smsc->getControlPort().reset(0);
            }
            const std::string check = rig.selfCheck();
            ASSERT_EQ(check, "") << "step " << i;
            if (rig.bridge.frames.size() > 64)
                rig.bridge.frames.clear();
        }
    }
}

} // namespace
