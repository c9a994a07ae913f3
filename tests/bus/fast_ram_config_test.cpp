// The fast-memory switch, decided once per process from ZOLVAR_FASTRAM.
// Every case runs in its own process (ctest), so each sets the variable
// before the first look-up.

#include "bus/slave/access_mode.h"
#include "bus/slave/bus_slave.h"
#include "bus/slave/fast_ram_config.h"
#include "host/process_singleton_pointer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using FastRAM::FastRAMConfig;

void setVariable(const char* value)
{
    if (value == nullptr)
        unsetenv(FastRAMConfig::variableName);
    else
        setenv(FastRAMConfig::variableName, value, 1);
}

TEST(FastRAMConfig, UnsetIsOff)
{
    setVariable(nullptr);
    EXPECT_FALSE(FastRAMConfig::isEnabled());
    EXPECT_STREQ(FastRAMConfig::get().fileName, "");
}

TEST(FastRAMConfig, EmptyIsOff)
{
    setVariable("");
    EXPECT_FALSE(FastRAMConfig::isEnabled());
    EXPECT_STREQ(FastRAMConfig::get().fileName, "");
}

TEST(FastRAMConfig, FalseInAnyCaseIsOff)
{
    setVariable("FaLsE");
    EXPECT_FALSE(FastRAMConfig::isEnabled());
    EXPECT_STREQ(FastRAMConfig::get().fileName, "");
}

TEST(FastRAMConfig, TrueNamesTheDefaultFile)
{
    setVariable("T");
    EXPECT_TRUE(FastRAMConfig::isEnabled());
    EXPECT_STREQ(FastRAMConfig::get().fileName, "FastRAM.cfg");
}

TEST(FastRAMConfig, OtherTextIsTheFileName)
{
    setVariable("/tmp/ranges/fast ram.cfg");
    EXPECT_TRUE(FastRAMConfig::isEnabled());
    EXPECT_STREQ(FastRAMConfig::get().fileName, "/tmp/ranges/fast ram.cfg");
}

TEST(FastRAMConfig, ALongestNameIsKeptWhole)
{
    const std::string name(FastRAMConfig::maxNameLength, 'f');
    setVariable(name.c_str());
    EXPECT_TRUE(FastRAMConfig::isEnabled());
    EXPECT_EQ(std::string(FastRAMConfig::get().fileName), name);
}

TEST(FastRAMConfig, ATooLongNameIsRefusedNotCut)
{
    const std::string name(300, 'f');
    setVariable(name.c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(FastRAMConfig::isEnabled());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(FastRAMConfig::get().fileName, "");
    EXPECT_NE(err.find("ZOLVAR_FASTRAM"), std::string::npos) << err;
    EXPECT_NE(err.find("300"), std::string::npos) << err;
}

TEST(FastRAMConfig, DecidedOnceAndSharedByEveryHandle)
{
    setVariable("on");
    EXPECT_TRUE(FastRAMConfig::isEnabled());
    setVariable("off");
    EXPECT_TRUE(FastRAMConfig::isEnabled());
    ProcessSingleton::Pointer<FastRAMConfig> other(FastRAMConfig::singletonName);
    EXPECT_EQ(other.get(), &FastRAMConfig::get());
    EXPECT_TRUE(other->enabled);
}

TEST(FastRAMConfig, WithFastRAMNewPagesTakeSlabStorageAtTheirAddress)
{
    setVariable("true");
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
