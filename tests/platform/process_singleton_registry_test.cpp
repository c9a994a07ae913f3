#include "host/env_mutex.h"
#include "host/process_singleton_registry.h"
#include "host/process_singleton_registry_record.h"

#include "tests/platform/probe_module.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string variableName()
{
    return "ZM_SINGLETON_REGISTRY_" + std::to_string(getpid());
}

std::string pointerText(const void* p)
{
    std::ostringstream out;
    out << p;
    return out.str();
}

int probeObject = 0;
const char probeKey[] = "class velmora::RegistryProbe";

// Most cases meet a second module: all skip where it cannot be loaded.
using ProcessSingletonRegistryTest = velmora_test::ProbeModuleTest;
using ProcessSingletonRegistryDeathTest = velmora_test::ProbeModuleTest;

TEST_F(ProcessSingletonRegistryTest, TheFirstModulePublishesTheRecord)
{
    ProcessSingletonRegistry* r = getProcessSingletonRegistry();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->size, 104u);
    EXPECT_EQ(r->version, 1u);
    EXPECT_EQ(r->tag, 1929u);
    const char* published = std::getenv(variableName().c_str());
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published, pointerText(r));

    // Later calls use the module's cache, not the variable.
    const std::string saved = published;
    setenv(variableName().c_str(), "garbage", 1);
    EXPECT_EQ(getProcessSingletonRegistry(), r);
    setenv(variableName().c_str(), saved.c_str(), 1);
}

TEST_F(ProcessSingletonRegistryTest, ASecondModuleAttachesToTheSameRecord)
{
    ProcessSingletonRegistry* r = getProcessSingletonRegistry();
    const uint64_t before = r->references;
    velmora_test::ProbeModule probe;
    EXPECT_EQ(probe.registry(), r);
    EXPECT_EQ(r->references, before + 1);
    // The environment lock is one per process.
    EXPECT_EQ(probe.envMutex(), envMutex());
}

TEST_F(ProcessSingletonRegistryTest, LookupOfAnAbsentNameChangesNothing)
{
    ProcessSingletonRegistry* r = getProcessSingletonRegistry();
    const uint64_t before = r->references;
    const size_t entries = r->entries.size();
    EXPECT_EQ(lookupProcessSingleton("class velmora::Absent", true), nullptr);
    EXPECT_EQ(r->references, before);
    EXPECT_EQ(r->entries.size(), entries);
}

TEST_F(ProcessSingletonRegistryTest, EveryReferenceNeedsARelease)
{
    velmora_test::ProbeModule probe;
    ProcessSingletonRegistry* r = getProcessSingletonRegistry();
    const uint64_t before = r->references;
    registerProcessSingleton(probeKey, &probeObject);
    EXPECT_EQ(r->references, before + 1); // kept by the entry
    EXPECT_EQ(probe.lookup(probeKey, true), &probeObject);
    EXPECT_EQ(probe.lookup(probeKey, true), &probeObject);
    EXPECT_EQ(probe.lookup(probeKey, false), &probeObject);
    EXPECT_FALSE(releaseProcessSingleton(probeKey));
    EXPECT_FALSE(probe.release(probeKey));
    EXPECT_TRUE(releaseProcessSingleton(probeKey)); // last one, in the registering module
    EXPECT_EQ(lookupProcessSingleton(probeKey, false), nullptr);
    EXPECT_EQ(r->references, before);
    EXPECT_FALSE(releaseProcessSingleton(probeKey)); // not registered any more
}

TEST_F(ProcessSingletonRegistryTest, LastReleaseInAnotherModuleAnswersFalseAndRemoves)
{
    velmora_test::ProbeModule probe;
    registerProcessSingleton(probeKey, &probeObject);
    EXPECT_FALSE(probe.release(probeKey));
    EXPECT_EQ(lookupProcessSingleton(probeKey, false), nullptr);
}

TEST_F(ProcessSingletonRegistryTest, RegisteringAgainReplacesTheEntry)
{
    int other = 0;
    registerProcessSingleton(probeKey, &probeObject);
    lookupProcessSingleton(probeKey, true);
    registerProcessSingleton(probeKey, &other);
    EXPECT_EQ(lookupProcessSingleton(probeKey, false), &other);
    EXPECT_TRUE(releaseProcessSingleton(probeKey)); // the count was reset to 1
}

TEST_F(ProcessSingletonRegistryTest, VariableThatNamesNoRecordGivesAFreshOne)
{
    ProcessSingletonRegistry* ours = getProcessSingletonRegistry();
    // Memory with other contents, and an address with nothing mapped there.
    alignas(8) static unsigned char notARecord[128] = {1, 2, 3};
    void* unmapped = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    munmap(unmapped, 4096);
    for (const void* address : {static_cast<const void*>(notARecord), static_cast<const void*>(unmapped)}) {
        setenv(variableName().c_str(), pointerText(address).c_str(), 1);
        velmora_test::ProbeModule probe;
        void* fresh = probe.registry();
        EXPECT_NE(fresh, ours);
        EXPECT_NE(fresh, address);
        EXPECT_EQ(std::getenv(variableName().c_str()), pointerText(fresh));
    }
}

// The text as a regular expression that matches it alone.
std::string literally(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// The refusal is one whole line on standard error: its line end is there,
// and a value with control characters shows them escaped instead of ending
// the line early.
TEST_F(ProcessSingletonRegistryDeathTest, InvalidVariableEndsTheProcess)
{
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {
        {"0x1234zz", "0x1234zz"},
        {"0", "0"},
        {"(nil)", "(nil)"},
        {"", ""},
        {"zz", "zz"},
        {"0x10 ", "0x10 "},
        {"0x10\nERROR: forged", "0x10\\x0aERROR: forged"},
        {"0x10\x1b[2K", "0x10\\x1b[2K"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                setenv(variableName().c_str(), c.value, 1);
                velmora_test::ProbeModule probe;
            },
            testing::ExitedWithCode(1),
            "^ERROR: Invalid environment var ZM_SINGLETON_REGISTRY_[0-9]+ value: " + literally(c.shown) + "\n$")
            << '"' << c.value << '"';
    }
}

} // namespace
