// Flashes that add up to 4 GiB and more on one loader, as a library caller
// may connect them: the loader counts what they take and give in 64 bits.
#include "components/flash/flash_loader_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/components/flash/image_folder.h"
#include "tests/components/flash/loader_rig.h"

namespace {

using flashimages::Bytes;
using flashimages::Folder;
using flashimages::pattern;
using flashrig::KiB;
using flashrig::LoaderRig;
using flashrig::Message;

// A 2 GiB flash as the loader sees it: it answers the bytes it took or
// gave as a flash of that size does, while moving only its first `moved`
// bytes (the count is what is under test, not 2 GiB of data per case).
// A chunk that comes short ends it at what it moved, as a flash stops.
struct TwoGiBFlash {
    static constexpr uint32_t size = 0x80000000u;
    static constexpr uint32_t moved = 4 * KiB;

    TwoGiBFlash()
    {
        port.loadFlashFile.bind<&TwoGiBFlash::load>(this);
        port.saveFlashFile.bind<&TwoGiBFlash::save>(this);
    }
    uint32_t load(FlashLoader* loader)
    {
        const uint32_t n = loader->readData(bytes.data(), moved);
        return n < moved ? n : size;
    }
    uint32_t save(FlashLoader* loader)
    {
        const uint32_t n = loader->writeData(bytes.data(), moved);
        return n < moved ? n : size;
    }

    FlashLoaderPort port;
    Bytes bytes = Bytes(moved, 0x5a);
};

TEST(FlashLoaderLargeFlashes, TheTotalsAreCountedIn64Bits)
{
    Folder folder;
    const std::string in = folder / "in.img";
    const std::string out = folder / "out.gz";
    struct Case {
        const char* what;
        size_t flashes;
        size_t extra; // bytes the image holds past what the flashes take
        std::string total, megabytes;
    };
    const Case cases[] = {
        {"two flashes, 4 GiB", 2, 0, "4294967296", "4096"},
        {"two flashes, 4 GiB, a longer image", 2, 1, "4294967296", "4096"},
        {"three flashes, 6 GiB", 3, 0, "6442450944", "6144"},
        {"four flashes, 8 GiB, a longer image", 4, 100, "8589934592", "8192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes image = pattern(c.flashes * TwoGiBFlash::moved + c.extra, 7);
        folder.plain("in.img", image);
        std::vector<TwoGiBFlash> flashes(c.flashes);
        std::vector<flashrig::FakeFlash*> none;
        LoaderRig r(in, out, none);
        for (size_t i = 0; i < flashes.size(); ++i)
            r.loader->findPort("flash_device" + std::to_string(i))->connect(flashes[i].port);
        r.control.interconnect();
        EXPECT_TRUE(r.loader->isLoaded());
        for (size_t i = 0; i < flashes.size(); ++i)
            EXPECT_TRUE(std::equal(flashes[i].bytes.begin(), flashes[i].bytes.end(),
                                   image.begin() + long(i * TwoGiBFlash::moved)))
                << "flash " << i;
        r.control.terminate();
        std::vector<Message> expected;
        if (c.extra != 0)
            expected.push_back(flashrig::warning("File '" + in + "' is larger than the flash (" + c.total +
                                                 " bytes); the rest was not loaded"));
        expected.push_back(flashrig::info("Loaded " + c.megabytes + " MB from file '" + in + "'"));
        expected.push_back(flashrig::info("Saved " + c.megabytes + "MB to file '" + out + "'"));
        EXPECT_EQ(r.take(), expected);
        EXPECT_EQ(folder.gunzip("out.gz"), Bytes(image.begin(), image.begin() + long(c.flashes * TwoGiBFlash::moved)));
    }
}

} // namespace
