// The build has one version: the banner of --version shows the text that
// spells the build's version triple, and the descriptions of the processor
// models, of the generated components and of the hand-written ones carry the
// same text.
#include "tests/gen/program_runner.h"

#include "components/cpu/model_factory_table.h"
#include "components/cpu/shim_factory.h"
#include "components/security/firewall/firewall_factory.h"
#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "framework/tuvo_types.h"
#include "gen/peripherals/component_tavel_uart.h"
#include "host/build_version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The version word of the banner's first line, "IoT_Velmora <version>".
std::string bannerVersion()
{
    const programtest::program_result r = programtest::run_program(VELMORA_PROGRAM, {"--version"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string prefix = "IoT_Velmora ";
    const std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(first.rfind(prefix, 0), 0u) << r.out;
    return first.size() > prefix.size() ? first.substr(prefix.size()) : std::string();
}

// The version of the first entry a factory describes; the factory is released.
std::string describedVersion(ke::ComponentFactory* factory)
{
    const ke::InstanceInfo* entry = factory->getInstanceInfo(0u);
    const std::string version = entry != nullptr ? entry->targetInfo->version : "(no entry)";
    factory->release();
    return version;
}

} // namespace

TEST(ProgramVersion, TheBannerTheTripleAndEveryDescriptionGiveOneText)
{
    const std::string version = bannerVersion();
    EXPECT_EQ(version, std::to_string(ke::buildVersionMajor) + "." + std::to_string(ke::buildVersionMinor) + "." +
                           std::to_string(ke::buildVersionPatch));
    const struct {
        const char* what;
        ke::ComponentFactory* (*factory)();
    } described[] = {
        {"a processor model", [] { return static_cast<ke::ComponentFactory*>(getShimFactory_Qor_PravisE3()); }},
        {"a generated component", &IoT_Velmora_NMS::Tavel_Uart_GetFactory},
        {"a hand-written component", &FirewallFactory::create},
    };
    for (const auto& d : described)
        EXPECT_EQ(describedVersion(d.factory()), version) << d.what;
}
