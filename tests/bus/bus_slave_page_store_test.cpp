// The bus slave's page store: the fill page and its pattern, pages made on
// first touch that borrow it, and storage only after a first write.

#include "bus/slave/bus_slave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Passes no simulation context, so the slave has no debug object; these tests need just the
// storage side.
std::unique_ptr<pv::BusSlave> makeSlave(uint64_t size = 0x100000)
{
    return std::unique_ptr<pv::BusSlave>(pv::BusSlave::create("top.ram", nullptr, size, 3));
}

uint32_t word(const uint8_t* p)
{
    uint32_t value = 0;
    // Copying the bytes avoids an unaligned or wrongly typed access through the byte pointer.
    std::memcpy(&value, p, 4);
    return value;
}

TEST(BusSlavePageStore, TheFillPatternAlternatesTwoWords)
{
    auto slave = makeSlave();
    // The pointer is taken once and used again after the pattern changes, so setFillPattern must
    // rewrite the page in place and not replace its storage.
    const uint8_t* fill = slave->fillPage().readPointer(0);
    for (uint64_t offset = 0; offset < 4096; offset += 4)
        ASSERT_EQ(word(fill + offset), 0u) << offset;
    slave->control.setFillPattern(0x11223344, 0xAABBCCDD);
    EXPECT_EQ(word(fill + 0), 0x11223344u);
    EXPECT_EQ(word(fill + 4), 0xAABBCCDDu);
    // Offsets divisible by 8 hold the first word and the others the second, up to the end of the
    // page.
    EXPECT_EQ(word(fill + 0xFF8), 0x11223344u);
    EXPECT_EQ(word(fill + 0xFFC), 0xAABBCCDDu);
}

TEST(BusSlavePageStore, PagesAreMadeOnceAndBorrowTheFill)
{
    auto slave = makeSlave();
    // Later checks compare against this baseline, because the fill page already holds 4096 + 8
    // bytes.
    const uint64_t heldAtStart = slave->storageBytes();
    EXPECT_EQ(heldAtStart, 4104u) << "the fill page's own storage";
    pv::MemoryPage& page = slave->findOrCreatePage(0x3123);
    EXPECT_EQ(page.base(), 0x3000u);
    // 0x3123 and 0x3FFF both round down to 0x3000, so the second call must return the very same
    // object.
    EXPECT_EQ(&slave->findOrCreatePage(0x3FFF), &page);
    EXPECT_EQ(slave->pageCount(), 1u);
    EXPECT_TRUE(page.block(0).has(pv::BlockRecord::borrowsFillStorage));
    EXPECT_EQ(page.block(0).readMode(), 1u) << "device until set otherwise";
    EXPECT_EQ(page.block(0).writeMode(), 1u);
    EXPECT_EQ(slave->storageBytes(), heldAtStart) << "no storage before a write";

    slave->control.setFillPattern(0x5A5A5A5A, 0x5A5A5A5A); // before the write
    *page.grantWritePointer(0x10) = 1;
    // The first write gives the page storage of its own, as large as the fill page's.
    EXPECT_EQ(slave->storageBytes(), heldAtStart + 4104);
    // Byte 0x11 was not written itself; it shows that the fill contents were copied when the page
    // got its storage.
    EXPECT_EQ(page.readPointer(0x11)[0], 0x5A);
    slave->control.setFillPattern(0, 0); // after: the written page keeps its copy
    EXPECT_EQ(page.readPointer(0x11)[0], 0x5A);
    // This page has never been written, so it still borrows the fill page and shows the new
    // pattern.
    EXPECT_EQ(slave->findOrCreatePage(0x4000).readPointer(0x11)[0], 0);
}

TEST(BusSlavePageStore, ADefaultOptionRecordHasTheDocumentedDefaults)
{
    // A const object without an initialiser compiles only if the type supplies its own defaults,
    // which are the values checked here.
    const pv::slave_config_t config;
    EXPECT_EQ(config.transaction_type_mask, 0xC5F83Fu);
    EXPECT_FALSE(config.accept_non_plain || config.enable_atomic_ops || config.forward_zero_length
                 || config.allow_unmonitored_exclusive || config.track_uninitialised);
}

} // namespace
