/*
 * Loads a BMP file by relative name, by absolute name and with a colour key, draws it and reads
 * the result back from the window surface. The fixture writes a two-pixel file beside the program
 * and removes it afterwards. Its region covers the whole window from (0, 0), so region and window
 * coordinates are the same in these tests.
 */
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/visualisation/backend/sdl_function_table.h"
#include "components/visualisation/backend/sdl_render_region.h"
#include "components/visualisation/backend/vis_bitmap.h"
#include "host/library_loader.h"
#include "tests/components/visualisation/backend/backend_test_support.h"

namespace {

// Appends the lowest byte first, as BMP wants, whatever the host's byte order: 62 becomes 3E 00 00
// 00.
void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

// A 2 x 1 BMP of 24 bits: red, then blue.
void writeRedBlueBitmap(const std::string& path)
{
    std::string file = "BM";
    // File size: 14 bytes of file header, 40 of info header and 8 of pixels, 62 in all.
    put32(file, 14 + 40 + 8);
    put32(file, 0);
    put32(file, 14 + 40);
    put32(file, 40);
    put32(file, 2);
    put32(file, 1);
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop. It encodes one plane and 24 bits per pixel.
    file += std::string("\x01\x00\x18\x00", 4);
    put32(file, 0);
    put32(file, 8);
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);
    // Pixels are stored blue, green, red, so red is 00 00 FF and blue FF 00 00; two zero bytes pad
    // the row from 6 to 8, a multiple of four.
    file += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(path, std::ios::binary) << file;
}

} // namespace

class SDLBitmapFileTest : public DummyWindowTest {
protected:
    void SetUp() override
    {
        DummyWindowTest::SetUp();
        ASSERT_EQ(zv::getExecutableDirectory(folder), 0u);
        // The process id keeps test programs running side by side off each other's file.
        name = "velmora-bitmap-" + std::to_string(getpid()) + ".bmp";
        writeRedBlueBitmap(folder + name);
        region.reset(static_cast<SDLRenderRegion*>(vis->createRenderRegion()));
        region->setArea(0, 0, 640, 480);
        region->setVisible(true);
    }
    void TearDown() override
    {
        // The region goes while the back end that made it still exists.
        region.reset();
        std::remove((folder + name).c_str());
    }

    std::string folder;
    std::string name;
    std::unique_ptr<SDLRenderRegion> region;
};

TEST_F(SDLBitmapFileTest, relativeNameIsFoundBesideTheProgramAbsoluteAsGiven)
{
    // From the root folder a relative name cannot be found through the working directory, only
    // beside the program.
    ASSERT_EQ(chdir("/"), 0);
    for (const std::string& given : {name, folder + name}) {
        VisBitmap* bitmap = vis->loadBitmap(given.c_str());
        ASSERT_NE(bitmap, nullptr) << given;
        EXPECT_EQ(bitmap->width, 2);
        EXPECT_EQ(bitmap->height, 1);
        region->drawBitmap(bitmap, 3, 4);
        EXPECT_EQ(pixelAt(surface(), 3, 4), region->mapRGB(255, 0, 0)) << given;
        EXPECT_EQ(pixelAt(surface(), 4, 4), region->mapRGB(0, 0, 255)) << given;
        vis->releaseBitmap(bitmap);
    }
    EXPECT_EQ(vis->loadBitmap("velmora-no-such-bitmap.bmp"), nullptr);
    EXPECT_EQ(vis->loadBitmap(("/" + name).c_str()), nullptr) << "an absolute name is not looked for elsewhere";
}

TEST_F(SDLBitmapFileTest, colourKeyLeavesThatColourOut)
{
    VisBitmap* bitmap = vis->loadBitmapWithColourKey(name.c_str(), 255, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    // Green occurs nowhere in the bitmap, so finding it at (3, 4) shows that the red pixel was
    // skipped rather than drawn.
    const uint32_t green = region->mapRGB(0, 255, 0);
    region->fillRect(green, 0, 0, 10, 10);
    region->drawBitmap(bitmap, 3, 4);
    EXPECT_EQ(pixelAt(surface(), 3, 4), green);
    EXPECT_EQ(pixelAt(surface(), 4, 4), region->mapRGB(0, 0, 255));
    vis->releaseBitmap(bitmap);
    EXPECT_EQ(vis->loadBitmapWithColourKey("velmora-no-such-bitmap.bmp", 1, 2, 3), nullptr);
}
