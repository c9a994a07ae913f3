// Widgets on a real back end: SDL's dummy driver gives a window surface
// whose pixels the test reads back.

#include <gtest/gtest.h>

#include <memory>

#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/widgets/cdipswitch.h"
#include "components/visualisation/widgets/cicount.h"
#include "components/visualisation/widgets/cled.h"
#include "tests/components/visualisation/backend/backend_test_support.h"

namespace {

// Puts a region at (20, 30) of the dummy window for each test and reads pixels back in the
// region's own coordinates.
class WidgetPixels : public DummyWindowTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the region is created from its `vis`.
        DummyWindowTest::SetUp();
        region.reset(vis->createRenderRegion());
        region->setArea(20, 30, 200, 100);
        region->setVisible(true);
    }
    void TearDown() override { region.reset(); }
    // Shifts by the region's origin: at(10, 5) reads window pixel (30, 35).
    uint32_t at(int x, int y) const { return pixelAt(surface(), 20 + x, 30 + y); }
    // Maps through the region, so the result is in the form that pixels read from the surface
    // have.
    uint32_t rgb(int r, int g, int b) const { return region->mapRGB(r, g, b); }

    std::unique_ptr<VisRenderRegion> region;
};

TEST_F(WidgetPixels, ALedOfFourShowsItsLampsAndABlackLowerHalf)
{
    Cled led(region.get(), 10, 5, 4, 0, 8);
    ASSERT_TRUE(led.setState(0x5));
    // 0x5 lights lamps 0 and 2. Lamps 1 and 3 are off and show a quarter of their colour, 255 / 4
    // = 63.
    const uint32_t lamps[] = {rgb(255, 0, 0), rgb(63, 63, 0), rgb(255, 128, 64), rgb(0, 63, 0)};
    for (int i = 0; i < 4; ++i) {
        // Lamps are 8 wide with a gap of 1. Lamp 2 covers x 28 to 35 and its gap is at 36.
        const int left = 10 + i * 9;
        EXPECT_EQ(lamps[i], at(left, 5)) << i;
        EXPECT_EQ(lamps[i], at(left + 7, 5 + 7)) << i;
        EXPECT_EQ(rgb(0, 0, 0), at(left + 8, 5)) << "the gap after lamp " << i;
        EXPECT_EQ(rgb(0, 0, 0), at(left, 5 + 8)) << "the lower half under lamp " << i;
        EXPECT_EQ(rgb(0, 0, 0), at(left + 7, 5 + 15)) << i;
    }
}

TEST_F(WidgetPixels, ASwitchMovesBetweenItsHalves)
{
    Cdipswitch sw(region.get(), 0, 0, 2, 0x1, 6);
    const uint32_t grey = rgb(200, 200, 200);
    EXPECT_EQ(grey, at(0, 0));
    EXPECT_EQ(rgb(0, 0, 0), at(0, 6));
    // Switch 1 starts at 6 + 1 = 7 and is off, so its lower half, from y 6, is grey.
    EXPECT_EQ(grey, at(7, 6));
    ASSERT_TRUE(sw.isHit(1, 12)); // the bottom edge of switch 0
    EXPECT_EQ(rgb(0, 0, 0), at(0, 0));
    EXPECT_EQ(grey, at(0, 6));
}

TEST_F(WidgetPixels, ACounterDrawsItsDigitsInGrey)
{
    Cicount count(region.get(), 0, 40, 3);
    ASSERT_TRUE(count.setCount(1));
    // '1' has pixels in its cell; the cell of the next character stays black.
    bool any = false;
    for (int y = 41; y < 49; ++y)
        for (int x = 0; x < 7; ++x)
            any = any || at(x, y) == rgb(192, 192, 192);
    EXPECT_TRUE(any);
    // Column 17 is the last of the three 6-pixel cells; the single digit stands in the first.
    for (int y = 40; y < 54; ++y)
        EXPECT_EQ(rgb(0, 0, 0), at(6 * 3 - 1, y));
}

} // namespace
