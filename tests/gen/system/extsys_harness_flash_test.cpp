// The external system harness's boot flash and its loader together, driven
// through the phases as the program drives them, with real image files in
// a private folder that is the working directory, and a bus master on the
// processor's bus input reading the flash through the harness's decoder.
#include "gen/extsys/component_ravik_external_system_harness_0.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/component_factory.h"
#include "framework/instantiate_component.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "tests/components/flash/image_folder.h"
#include "tests/framework/fake_environment.h"

namespace {

using IoT_Velmora_NMS::Component__IntelStrataFlashJ3;
using IoT_Velmora_NMS::Component__Ravik_External_System_Harness_0;
using flashimages::Bytes;

const uint32_t KiB = 1024;
const std::string loader = "top.extsys_harness0.extsys_flashloader: FlashLoader: ";

struct HarnessRig {
    explicit HarnessRig(const ke::Params& params)
    {
        ke::ComponentFactory* factory = IoT_Velmora_NMS::Ravik_External_System_Harness_0_GetFactory();
        harness.reset(static_cast<Component__Ravik_External_System_Harness_0*>(
            ke::instantiateComponent(factory, "top:extsys_harness0", &env.context, params)));
        factory->release();
        control.connect(*harness->findPort("$control"));
        master.init(0, "extsys_cpu", nullptr, nullptr);
        master.connect(*harness->findPort("extsys_pvbus_s"));
        flash = dynamic_cast<Component__IntelStrataFlashJ3*>(harness->findChild("extsys_flash"));
    }
    // interconnect, init, reset as the program runs them; what the loader
    // printed.
    std::string start()
    {
        testing::internal::CaptureStdout();
        control.interconnect();
        control.init();
        control.reset(0);
        return testing::internal::GetCapturedStdout();
    }
    std::string stop()
    {
        testing::internal::CaptureStdout();
        control.terminate();
        return testing::internal::GetCapturedStdout();
    }
    uint32_t read(uint64_t address)
    {
        uint8_t data[4] = {};
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 2;
        descriptor.data = data;
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        EXPECT_TRUE(master.read(attributes, head, address, descriptor).isOK());
        return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    }
    Bytes contents()
    {
        std::vector<uint64_t> cells(256 * KiB);
        const uint32_t access[2] = {uint32_t(cells.size()), 1};
        flash->debugMemoryRead(0, 0, 0, uint32_t(cells.size()), cells.data(), false, access);
        return Bytes(cells.begin(), cells.end());
    }

    fakeenv::Environment env;
    std::unique_ptr<Component__Ravik_External_System_Harness_0> harness;
    ke::KEControlProtocol control;
    pv::pvbusmaster_t master;
    Component__IntelStrataFlashJ3* flash = nullptr;
};

// In the folder, as the program is run from the folder of its images.
struct InFolder {
    InFolder() : old(::get_current_dir_name()) { EXPECT_EQ(0, ::chdir(folder.path().c_str())); }
    ~InFolder()
    {
        EXPECT_EQ(0, ::chdir(old));
        std::free(old);
    }
    flashimages::Folder folder;
    char* old;
};

ke::Params loaderParams(const char* fname, const char* fnameWrite, bool blocklock = false)
{
    ke::Params p;
    p["extsys_flashloader.fname"] = fname;
    p["extsys_flashloader.fnameWrite"] = fnameWrite;
    if (blocklock)
        p["extsys_flash.model_blocklock"] = "true";
    return p;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The printed lines without the empty ones (the console adds a line end to
// texts that carry their own).
std::string lines(const std::string& printed)
{
    std::string out;
    for (size_t at = 0, end; at < printed.size(); at = end + 1) {
        end = printed.find('\n', at);
        if (end == std::string::npos)
            end = printed.size();
        if (end > at)
            out += printed.substr(at, end - at) + "\n";
    }
    return out;
}

// The first load finds the flash not yet initialised and is retried at the
// first reset; the save holds the image, then the never-written fill words.
TEST(ExtsysHarnessFlash, LoadsAtTheFirstResetAndSavesAtTerminate)
{
    InFolder here;
    const Bytes image = flashimages::pattern(100 * KiB);
    here.folder.plain("in.bin", image);
    Bytes saved;
    {
        HarnessRig r(loaderParams("in.bin", "out.gz"));
        EXPECT_EQ(lines(r.start()), "INFO: " + loader + "Loaded 100 kB from file 'in.bin'\n");
        const Bytes contents = r.contents();
        EXPECT_TRUE(std::equal(image.begin(), image.end(), contents.begin()));
        EXPECT_EQ(r.read(0), uint32_t(image[0]) | uint32_t(image[1]) << 8 | uint32_t(image[2]) << 16 |
                                 uint32_t(image[3]) << 24);
        EXPECT_EQ(0xe7ff0010u, r.read(100 * KiB));
        EXPECT_EQ(0xe800e800u, r.read(100 * KiB + 4));
        EXPECT_EQ(lines(r.stop()), "INFO: " + loader + "Saved 0MB to file 'out.gz'\n");
        saved = here.folder.gunzip("out.gz");
        ASSERT_EQ(256 * KiB, saved.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), saved.begin()));
        const uint8_t fill[8] = {0x10, 0x00, 0xff, 0xe7, 0x00, 0xe8, 0x00, 0xe8};
        for (size_t i = 100 * KiB; i < saved.size(); ++i)
            ASSERT_EQ(fill[i % 8], saved[i]) << i;
    }
    // Loading the saved image back restores the array, locked blocks too.
    HarnessRig again(loaderParams("out.gz", "(none)", true));
    EXPECT_EQ(lines(again.start()), "INFO: " + loader + "Loaded 256 kB from file 'out.gz'\n");
    EXPECT_EQ(again.contents(), saved);
    EXPECT_EQ(again.stop(), "");
}

TEST(ExtsysHarnessFlash, AMissingImageLeavesTheFlashAsItWas)
{
    InFolder here;
    HarnessRig r(loaderParams("in.bin", "(none)"));
    const std::string started = r.start();
    EXPECT_TRUE(contains(started, " - Couldn't open file: in.bin\n")) << started;
    EXPECT_TRUE(contains(started, "WARNING: " + loader + "Error while reading file 'in.bin'!\n")) << started;
    EXPECT_EQ(0xe7ff0010u, r.read(0));
    EXPECT_EQ(0xe800e800u, r.read(4));
}

} // namespace
