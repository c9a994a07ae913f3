/*
 * Regions, push buttons and bitmaps made by one SDL visualisation are exercised here, with results
 * read back as pixels of the window surface or as the dirty rectangle. A region is created through
 * vis, placed with setArea, shown with setVisible, and then locked or drawn on. Drawing reaches
 * the surface at once, so pixels can be checked without a poll, while the dirty state stays until
 * pollEvent clears it. Tests that check marking therefore call settle first, so that only the
 * calls after it can have marked anything.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "components/visualisation/backend/sdl_bitmap_font.h"
#include "components/visualisation/backend/sdl_push_button_region.h"
#include "components/visualisation/backend/sdl_render_region.h"
#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_bitmap.h"
#include "components/visualisation/vis_event.h"
#include "components/visualisation/vis_raster_layout.h"
#include "tests/components/visualisation/backend/backend_test_support.h"

class SDLRegionTest : public DummyWindowTest {
protected:
    // The cast relies on vis being the SDL backend. The returned pointer is only borrowed: owned
    // deletes the region in TearDown, so a test must not delete it.
    SDLRenderRegion* region(int x, int y, int w, int h)
    {
        auto* r = static_cast<SDLRenderRegion*>(vis->createRenderRegion());
        r->setArea(x, y, w, h);
        r->setVisible(true);
        owned.emplace_back(r);
        return r;
    }
    // The pixel vector ends with this call, so tests that draw the bitmap later rely on
    // createBitmap not referring to it. The caller must hand the result to releaseBitmap.
    VisBitmap* filledBitmap(unsigned w, unsigned h, uint32_t colour)
    {
        std::vector<uint32_t> pixels(w * h, colour);
        return vis->createBitmap(w, h, pixels.data());
    }
    // googletest calls TearDown before it destroys the fixture, so the regions are deleted while
    // the base class's members still exist.
    void TearDown() override { owned.clear(); }
    // The ASSERT returns from settle alone, so a failure here is reported but does not stop the
    // calling test.
    void settle()
    {
        VisEvent event;
        vis->pollEvent(&event);
        ASSERT_FALSE(vis->dirty());
    }

    // Render regions and push buttons are both held as VisRegion, so one list can own either kind.
    std::vector<std::unique_ptr<VisRegion>> owned;
};

// The window is 640 pixels wide, so a region from x=600 to 700 keeps 640 - 600 = 40 columns. Its
// rows 10 to 30 all fit, so the height stays 20.
TEST_F(SDLRegionTest, lockCutsTheWidthAtTheWindowEdge)
{
    SDLRenderRegion* r = region(600, 10, 100, 20);
    const VisRasterLayout* layout = r->lock();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->width, 40);
    EXPECT_EQ(layout->height, 20);
    EXPECT_EQ(layout->bytesPerPixel, 4);
    // The pitch is that of the whole surface, not 40 * 4 bytes: stepping down one row of the
    // region has to skip the rest of the window's row.
    EXPECT_EQ(layout->pitch, surface()->pitch);
    EXPECT_EQ(layout->pixels, static_cast<uint8_t*>(surface()->pixels) + 600 * 4 + 10 * surface()->pitch);
    EXPECT_FALSE(layout->inactive);
    // A pixel built from the layout's fields is the colour mapRGB gives.
    const uint32_t built = (0x12u >> (8 - layout->redBits)) << layout->redShift |
                           (0x34u >> (8 - layout->greenBits)) << layout->greenShift |
                           (0x56u >> (8 - layout->blueBits)) << layout->blueShift;
    r->unlock();
    // Each 8-bit value was cut to its channel's width and then shifted into place. The top byte is
    // masked off because the built value carries only the three colours.
    EXPECT_EQ(built & 0xFFFFFFu, r->mapRGB(0x12, 0x34, 0x56) & 0xFFFFFFu);
}

// At x=700 no column of the region lies inside the 640-pixel window, so lock has nothing to hand
// out. The failed lock still clears the lost-contents flag.
TEST_F(SDLRegionTest, regionStartingBeyondTheWindowLocksToNullAndForgetsLostContents)
{
    SDLRenderRegion* r = region(700, 0, 10, 10);
    // Configuring the window again, even with the same size, is enough to make an existing region
    // report its contents as lost.
    vis->configureWindow(640, 480, 32);
    ASSERT_TRUE(r->contentsLost());
    EXPECT_EQ(r->lock(), nullptr);
    EXPECT_FALSE(r->contentsLost());
    // The first region was never unlocked, since a null lock needs no unlock. A second region must
    // still be able to lock the window.
    SDLRenderRegion* inside = region(0, 0, 10, 10);
    EXPECT_NE(inside->lock(), nullptr) << "a failed lock leaves the window locked";
    inside->unlock();
}

// The first lock after a configuration reports the loss in its layout and uses the flag up, so the
// next lock reports false.
TEST_F(SDLRegionTest, contentsAreLostOnceAfterEachConfiguration)
{
    SDLRenderRegion* r = region(0, 0, 10, 10);
    vis->configureWindow(640, 480, 16);
    const VisRasterLayout* first = r->lock();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->contentsLost);
    r->unlock();
    const VisRasterLayout* second = r->lock();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->contentsLost);
    r->unlock();
}

// The 20x20 bitmap at offset 5,5 in a 10x10 region has room for 5x5 pixels, which are window
// pixels 105 to 109 both ways. The loop runs on to 114 to catch a spill past the region's edge.
TEST_F(SDLRegionTest, drawBitmapCopiesOnlyWhatFitsAndMarksIt)
{
    SDLRenderRegion* r = region(100, 100, 10, 10);
    const uint32_t green = r->mapRGB(0, 255, 0);
    VisBitmap* bitmap = filledBitmap(20, 20, green);
    ASSERT_NE(bitmap, nullptr);
    settle();
    r->drawBitmap(bitmap, 5, 5);
    for (int y = 100; y < 115; ++y)
        for (int x = 100; x < 115; ++x)
            EXPECT_EQ(pixelAt(surface(), x, y), (x >= 105 && x < 110 && y >= 105 && y < 110) ? green : 0u)
                << x << "," << y;
    int left, top, right, bottom;
    // Right and bottom are exclusive: the last pixel drawn is 109, the edge 110.
    vis->dirtyRect(left, top, right, bottom);
    EXPECT_EQ(left, 105);
    EXPECT_EQ(top, 105);
    EXPECT_EQ(right, 110);
    EXPECT_EQ(bottom, 110);
    settle();
    // Offset 11 is past the region's 10 columns and the null bitmap has no pixels, so neither call
    // may mark anything.
    r->drawBitmap(bitmap, 11, 0);
    r->drawBitmap(nullptr, 0, 0);
    EXPECT_FALSE(vis->dirty());
    vis->releaseBitmap(bitmap);
}

// The rectangle is relative to the region: -5 to 95 is cut to 0 to 10, then moved by the region's
// origin to 100 to 110.
TEST_F(SDLRegionTest, updateIsClippedToTheRegion)
{
    SDLRenderRegion* r = region(100, 100, 10, 10);
    settle();
    r->update(-5, -5, 100, 100);
    int left, top, right, bottom;
    vis->dirtyRect(left, top, right, bottom);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(right, 110);
    EXPECT_EQ(bottom, 110);
}

TEST_F(SDLRegionTest, textAdvancesSixPixelsPerCharacter)
{
    SDLRenderRegion* r = region(20, 30, 200, 20);
    const uint32_t white = r->mapRGB(255, 255, 255);
    const uint32_t blue = r->mapRGB(0, 0, 255);
    // The width is 0 until the region has drawn text once. After the drawString below, the same
    // call gives 3 * 6 = 18, so the order of these steps matters.
    EXPECT_EQ(r->textWidth("abc"), 0);
    r->fillRect(blue, 0, 0, 200, 20);
    // The result is the window x after the last character: region 20, offset 10 and three cells of
    // 6 give 48. With 0 as the background, the blue fill must survive under the spaces.
    EXPECT_EQ(r->drawString(white, 0, "   ", 10, 2), 20 + 10 + 18);
    for (int y = 30; y < 50; ++y)
        for (int x = 20; x < 220; ++x)
            ASSERT_EQ(pixelAt(surface(), x, y), blue) << "spaces drew at " << x << "," << y;
    EXPECT_EQ(r->textWidth("abc"), 18);
    settle();
    EXPECT_EQ(r->drawString(white, 0, "Core", 10, 2), 20 + 34);
    EXPECT_FALSE(vis->dirty()) << "drawing text marks nothing";
}

TEST_F(SDLRegionTest, glyphRowsReadBackFromTheWindow)
{
    // One byte holds one row of a glyph, with bit 6 as the leftmost of seven columns. 0x08 in the
    // first row of 'A' is 0x40 >> 3, a single pixel in column 3.
    struct Glyph {
        char c;
        uint8_t rows[8];
    };
    const Glyph glyphs[] = {
        {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {'!', {0x08, 0x08, 0x08, 0x08, 0x08, 0x00, 0x08, 0x00}},
        {'0', {0x1C, 0x22, 0x26, 0x2A, 0x32, 0x22, 0x1C, 0x00}},
        {'A', {0x08, 0x14, 0x22, 0x22, 0x3E, 0x22, 0x22, 0x00}},
        {'g', {0x00, 0x00, 0x1E, 0x22, 0x22, 0x1E, 0x02, 0x1C}},
    };
    // The region covers the whole window, so region and window coordinates are the same here.
    SDLRenderRegion* r = region(0, 0, 640, 480);
    const uint32_t white = r->mapRGB(255, 255, 255);
    const uint32_t black = r->mapRGB(0, 0, 0);
    int x = 40;
    for (const Glyph& g : glyphs) {
        const char text[2] = {g.c, '\0'};
        EXPECT_EQ(r->drawString(white, black, text, x, 50), x + 6);
        // The text is drawn at y=50 but its first row is read at 51: a glyph starts one pixel
        // below the y it is given.
        for (int row = 0; row < 8; ++row) {
            uint8_t bits = 0;
            for (int column = 0; column < 7; ++column)
                if (pixelAt(surface(), x + column, 51 + row) == white)
                    bits |= static_cast<uint8_t>(0x40 >> column);
            EXPECT_EQ(bits, g.rows[row]) << "'" << g.c << "' row " << row;
        }
        // Seven columns are read although a character advances only six, so the glyphs are set 20
        // pixels apart to keep neighbours out of the reading.
        x += 20;
    }
}

// The table holds 95 glyphs of eight bytes, 760 in all, and the space comes first. Only bits 6 to
// 0 stand for columns, so bit 7 must stay clear.
TEST(SDLBitmapFontTest, everyGlyphLeavesBit7ClearAndSpaceBlank)
{
    for (int i = 0; i < 95 * 8; ++i)
        EXPECT_EQ(SDLBitmapFont::glyphTable[i] & 0x80, 0) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(SDLBitmapFont::glyphTable[i], 0);
}

// Pixels are given row by row: in the 3x2 bitmap index 4 is column 4 % 3 = 1, row 4 / 3 = 1.
TEST_F(SDLRegionTest, createdBitmapPixelsReadBackAsGiven)
{
    SDLRenderRegion* r = region(0, 0, 640, 480);
    const uint32_t pixels[6] = {r->mapRGB(255, 0, 0), r->mapRGB(0, 255, 0), r->mapRGB(0, 0, 255),
                                r->mapRGB(1, 2, 3),   r->mapRGB(250, 251, 252), r->mapRGB(9, 9, 9)};
    VisBitmap* bitmap = vis->createBitmap(3, 2, pixels);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 3);
    EXPECT_EQ(bitmap->height, 2);
    auto* own = static_cast<SDL_Surface*>(bitmap->surface());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pixelAt(own, i % 3, i / 3), pixels[i]) << i;
    r->drawBitmap(bitmap, 7, 9);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pixelAt(surface(), 7 + i % 3, 9 + i / 3), pixels[i]) << i;
    // The 2x1 part at 1,1 covers indexes 4 and 5. It is drawn after its parent is released, so it
    // must stay usable without the caller's hold on the parent.
    VisBitmap* sub = vis->createSubBitmap(bitmap, 1, 1, 2, 1);
    vis->releaseBitmap(bitmap);
    r->drawBitmap(sub, 0, 0);
    EXPECT_EQ(pixelAt(surface(), 0, 0), pixels[4]);
    EXPECT_EQ(pixelAt(surface(), 1, 0), pixels[5]);
    vis->releaseBitmap(sub);
    EXPECT_EQ(vis->createSubBitmap(nullptr, 0, 0, 1, 1), nullptr);
}

// The caller releases the bitmap right after setting it, yet the button must still draw it later.
TEST_F(SDLRegionTest, buttonKeepsItsOwnCopyOfTheBitmap)
{
    auto* button = static_cast<SDLPushButtonRegion*>(vis->createPushButtonRegion());
    owned.emplace_back(button);
    button->setArea(50, 60, 4, 4);
    button->setVisible(true);
    const uint32_t red = vis->mapRGB(255, 0, 0);
    VisBitmap* bitmap = filledBitmap(4, 4, red);
    button->setNormalBitmap(bitmap);
    vis->releaseBitmap(bitmap);
    EXPECT_EQ(pixelAt(surface(), 51, 61), red);
    // Wiping the surface makes sure that red seen later comes from a new draw. State 1 has no
    // bitmap here and leaves the pixel at 0; state 0 draws the normal one again.
    vis->functions().SDL_FillRect(surface(), nullptr, 0);
    button->setState(1);
    EXPECT_EQ(pixelAt(surface(), 51, 61), 0u);
    button->setState(0);
    EXPECT_EQ(pixelAt(surface(), 51, 61), red);
}

// Setting bitmaps on a button that was never made visible draws nothing, but setState draws
// without asking for visibility.
TEST_F(SDLRegionTest, invisibleButtonDrawsItsBitmapAtTheNextStateChange)
{
    auto* button = static_cast<SDLPushButtonRegion*>(vis->createPushButtonRegion());
    owned.emplace_back(button);
    button->setArea(50, 60, 4, 4);
    const uint32_t red = vis->mapRGB(255, 0, 0);
    const uint32_t blue = vis->mapRGB(0, 0, 255);
    VisBitmap* normal = filledBitmap(4, 4, red);
    VisBitmap* highlight = filledBitmap(4, 4, blue);
    button->setNormalBitmap(normal);
    button->setHighlightBitmap(highlight);
    EXPECT_EQ(pixelAt(surface(), 51, 61), 0u);
    button->setState(1);
    EXPECT_EQ(pixelAt(surface(), 51, 61), blue);
    button->setState(0);
    EXPECT_EQ(pixelAt(surface(), 51, 61), red);
    vis->releaseBitmap(normal);
    vis->releaseBitmap(highlight);
}

TEST_F(SDLRegionTest, backgroundShowsWhereAButtonHasNoBitmap)
{
    const uint32_t grey = vis->mapRGB(80, 80, 80);
    VisBitmap* background = filledBitmap(640, 480, grey);
    vis->setBackground(background, 0, 0);
    vis->releaseBitmap(background);
    EXPECT_EQ(pixelAt(surface(), 300, 300), grey);
    auto* button = static_cast<SDLPushButtonRegion*>(vis->createPushButtonRegion());
    owned.emplace_back(button);
    button->setArea(10, 10, 4, 4);
    button->setVisible(true);
    const uint32_t red = vis->mapRGB(255, 0, 0);
    VisBitmap* pressed = filledBitmap(4, 4, red);
    button->setPressedBitmap(pressed);
    vis->releaseBitmap(pressed);
    // State 2 shows the pressed bitmap. State 1 has none, so the button must put the background
    // back rather than leave the red standing.
    button->setState(2);
    EXPECT_EQ(pixelAt(surface(), 11, 11), red);
    button->setState(1);
    EXPECT_EQ(pixelAt(surface(), 11, 11), grey);
    vis->setBackground(nullptr, 0, 0);
}
