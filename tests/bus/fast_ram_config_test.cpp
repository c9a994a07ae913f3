// The fast-memory switch, decided once per process from ZOLVAR_FASTRAM,
// when the process's record is made. The cases share one process: each
// sets the variable and makes the decision again, as the first look-up
// does, and leaves the variable and the decision as it found them.

#include "bus/slave/access_mode.h"
#include "bus/slave/bus_slave.h"
#include "bus/slave/fast_ram_config.h"
#include "host/process_singleton_pointer.h"
#include "tests/host/bounded_child.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

typedef FastRAM::FastRAMConfig Config;

void setVariable(const char* value)
{
    if (value == nullptr)
        unsetenv(Config::variableName);
    else
        setenv(Config::variableName, value, 1);
}

class FastRAMConfig : public testing::Test {
protected:
    void SetUp() override
    {
        const char* given = std::getenv(Config::variableName);
        hadVariable_ = given != nullptr;
        if (hadVariable_)
            variable_ = given;
        record_.reset(new ProcessSingleton::Pointer<Config>(Config::singletonName));
    }
    void TearDown() override
    {
        setVariable(hadVariable_ ? variable_.c_str() : nullptr);
        **record_ = Config();
    }
    // Sets the variable and decides again from it.
    void decide(const char* value)
    {
        setVariable(value);
        **record_ = Config();
    }

private:
    bool hadVariable_ = false;
    std::string variable_;
    std::unique_ptr<ProcessSingleton::Pointer<Config>> record_;
};

TEST_F(FastRAMConfig, UnsetIsOff)
{
    decide(nullptr);
    EXPECT_FALSE(Config::isEnabled());
    EXPECT_STREQ(Config::get().fileName, "");
}

TEST_F(FastRAMConfig, EmptyIsOff)
{
    decide("");
    EXPECT_FALSE(Config::isEnabled());
    EXPECT_STREQ(Config::get().fileName, "");
}

TEST_F(FastRAMConfig, FalseInAnyCaseIsOff)
{
    decide("FaLsE");
    EXPECT_FALSE(Config::isEnabled());
    EXPECT_STREQ(Config::get().fileName, "");
}

TEST_F(FastRAMConfig, TrueNamesTheDefaultFile)
{
    decide("T");
    EXPECT_TRUE(Config::isEnabled());
    EXPECT_STREQ(Config::get().fileName, "FastRAM.cfg");
}

TEST_F(FastRAMConfig, OtherTextIsTheFileName)
{
    decide("/tmp/ranges/fast ram.cfg");
    EXPECT_TRUE(Config::isEnabled());
    EXPECT_STREQ(Config::get().fileName, "/tmp/ranges/fast ram.cfg");
}

TEST_F(FastRAMConfig, ALongestNameIsKeptWhole)
{
    const std::string name(Config::maxNameLength, 'f');
    decide(name.c_str());
    EXPECT_TRUE(Config::isEnabled());
    EXPECT_EQ(std::string(Config::get().fileName), name);
}

// A name that does not fit is never cut to another file's name: it ends
// the process with exit code 1, as a configuration that cannot be opened
// does (in a child, which the decision ends).
TEST_F(FastRAMConfig, ATooLongNameEndsTheProcessNotCut)
{
    const std::string name(300, 'f');
    const hosttest::ChildOutput outcome = hosttest::outputOfABoundedChild([&] { decide(name.c_str()); }, 30);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(outcome.err,
              "FastRAM: ERROR - ZOLVAR_FASTRAM names a file of 300 characters, more than the 260 allowed\n");
    EXPECT_EQ(outcome.out, "");
}

TEST_F(FastRAMConfig, DecidedOnceAndSharedByEveryHandle)
{
    decide("on");
    EXPECT_TRUE(Config::isEnabled());
    setVariable("off");
    EXPECT_TRUE(Config::isEnabled());
    ProcessSingleton::Pointer<Config> other(Config::singletonName);
    EXPECT_EQ(other.get(), &Config::get());
    EXPECT_TRUE(other->enabled);
}

TEST_F(FastRAMConfig, WithFastRAMNewPagesTakeSlabStorageAtTheirAddress)
{
    decide("true");
    std::unique_ptr<pv::BusSlave> slave(pv::BusSlave::create("top.dram", nullptr, 16 << 20, 3));
    const uint64_t before = slave->storageBytes();
    slave->control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    slave->control.setFillPattern(0x12345678, 0x12345678);
    const pv::MemoryPage& first = slave->findOrCreatePage(0x3000);
    const pv::MemoryPage& second = slave->findOrCreatePage(0x4000);
    EXPECT_FALSE(first.block(0).has(pv::BlockRecord::borrowsFillStorage)) << "own storage from creation on";
    EXPECT_EQ(first.readPointer(0)[0], 0x78) << "with the fill contents";
    EXPECT_EQ(second.readPointer(0), first.readPointer(0) + 0x1000) << "neighbours are contiguous in the slab";
    // One 16 MiB slab (rounded up), however many pages it holds.
    EXPECT_EQ(slave->storageBytes() - before, (16u << 20) + 8);
}

} // namespace
