/*
 * Checks the page allocation, protection, process and terminal helpers against the running system.
 * Expected values come from pageSize, getpid and isatty instead of constants, so the cases hold
 * for other page sizes and with output redirected.
 */
#include "host/memory_probe.h"
#include "host/os_utils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <sstream>

namespace {

// A failed copy comes back as false instead of a fault, so pages without access or already freed
// can be probed.
bool readable(const void* p)
{
    char byte;
    return zv::copyFromOwnMemory(&byte, p, 1);
}

TEST(OsUtilsTest, VirtualAllocGivesZeroFilledPagesWithTheAskedProtection)
{
    // Not a whole number of pages: with 4096-byte pages this is 12293 bytes, which reach into a
    // fourth page.
    const size_t size = zv::pageSize() * 3 + 5;
    auto* p = static_cast<unsigned char*>(zv::virtualAlloc(size, zv::PROT_CODE_READ_WRITE));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % zv::pageSize(), 0u);
    for (size_t i = 0; i < size; ++i)
        ASSERT_EQ(p[i], 0) << i;
    std::memset(p, 0xab, size);
    EXPECT_TRUE(zv::virtualProtect(p, size, zv::PROT_CODE_READ));
    EXPECT_TRUE(readable(p + size - 1));
    EXPECT_TRUE(zv::virtualFree(p));
    EXPECT_FALSE(readable(p));
}

TEST(OsUtilsTest, UnknownProtectionCodeMeansNoAccess)
{
    // 9 stands for a code the function doesn't know; the allocation still succeeds, and access can
    // be granted later.
    void* p = zv::virtualAlloc(100, 9);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(readable(p));
    EXPECT_TRUE(zv::virtualProtect(p, 100, zv::PROT_CODE_READ_WRITE));
    EXPECT_TRUE(readable(p));
    EXPECT_TRUE(zv::virtualFree(p));
}

TEST(OsUtilsTest, VirtualFreeRefusesForeignAddresses)
{
    EXPECT_FALSE(zv::virtualFree(nullptr));
    int local = 0;
    EXPECT_FALSE(zv::virtualFree(&local));
    void* p = zv::virtualAlloc(zv::pageSize() * 2, zv::PROT_CODE_READ_WRITE);
    // An address inside an allocation is refused too, and the refusal leaves the block whole for
    // the next call to free.
    EXPECT_FALSE(zv::virtualFree(static_cast<char*>(p) + zv::pageSize()));
    EXPECT_TRUE(zv::virtualFree(p));
    EXPECT_EQ(zv::virtualAlloc(0, zv::PROT_CODE_READ_WRITE), nullptr);
}

TEST(OsUtilsTest, PageAndProcessFacts)
{
    const size_t page = zv::pageSize();
    // Rounds up to whole pages: with 4096-byte pages, 1 gives 4096 and 4097 gives 8192.
    EXPECT_EQ(zv::pageMultiple(0), 0u);
    EXPECT_EQ(zv::pageMultiple(1), page);
    EXPECT_EQ(zv::pageMultiple(page), page);
    EXPECT_EQ(zv::pageMultiple(page + 1), 2 * page);
    EXPECT_GT(zv::physicalMemory(), 0u);
    EXPECT_EQ(zv::processId(), uint64_t(getpid()));
    EXPECT_EQ(zv::sleepMicroseconds(0), 0);
    EXPECT_EQ(zv::sleepMicroseconds(1), 0);
}

TEST(OsUtilsTest, OnlyStandardStreamsCanBeTerminals)
{
    std::ostringstream text;
    EXPECT_FALSE(zv::isTerminalOutput(text));
    EXPECT_EQ(zv::isTerminalOutput(std::cout), isatty(1) != 0);
    EXPECT_EQ(zv::isTerminalOutput(std::cerr), isatty(2) != 0);
    EXPECT_EQ(zv::isTerminalFile(stdout), isatty(1) != 0);
    EXPECT_FALSE(zv::isTerminalFile(nullptr));
}

} // namespace
