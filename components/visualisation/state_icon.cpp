/*
 * Turns character drawings into back-end images and holds the table of run-state drawings. The
 * constructor paints a pixel buffer from the rows and has the back end make the bitmap; the
 * destructor hands it back, so the back end must outlive the icon.
 */
#include "components/visualisation/state_icon.h"

#include <cstddef>
#include <vector>

#include "components/visualisation/backend/visualisation.h"

StateIcon::StateIcon(Visualisation* backEnd, unsigned width, unsigned height, uint32_t colour, uint32_t background,
                     const char* const* rows)
    : backEnd_(backEnd), bitmap_(nullptr)
{
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // Pixels lie row by row: at width 11, x = 2 in row y = 1 is pixel 13. The caller must pass
    // height rows of at least width characters.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            pixels[y * width + x] = rows[y][x] == ' ' ? background : colour;
    bitmap_ = backEnd_->createBitmap(width, height, pixels.data());
}

StateIcon::~StateIcon()
{
    if (bitmap_ != nullptr)
        backEnd_->releaseBitmap(bitmap_);
}

// Rows that repeat in the table below, 11 characters wide to match stateIconSize.
#define BLANK "           "
#define BARS " ###   ### "
#define BLOCK " ######### "
#define I_STEM "    ###    "
#define WALL " #       # "

// The position in the table is the run state that selects the icon, so the order must stay: row 1,
// for example, is a green triangle pointing right. The header's extern declaration gives this
// const table external linkage.
const StateIconRow stateIconRows[stateIconCount] = {
    {255, 255, 255,
     {"   ####    ", "  # ## #   ", " #      #  ", " ##     ## ", " ##     ## ", "       #   ", "    ###    ",
      "    ##     ", BLANK, "    ##     ", "    ##     "}},
    {0, 255, 0,
     {BLANK, " #         ", " ###       ", " #####     ", " #######   ", " ######### ", " #######   ",
      " #####     ", " ###       ", " #         ", BLANK}},
    {160, 160, 160, {BLANK, BARS, BARS, BARS, BARS, BARS, BARS, BARS, BARS, BARS, BLANK}},
    {255, 192, 0,
     {BLANK, BLOCK, BLOCK, " ##        ", " ##        ", " #######   ", " ##        ", " ##        ", BLOCK, BLOCK,
      BLANK}},
    {255, 128, 0, {BLANK, BLOCK, BLOCK, I_STEM, I_STEM, I_STEM, I_STEM, I_STEM, BLOCK, BLOCK, BLANK}},
    {160, 160, 160, {BLANK, BLOCK, BLOCK, BLOCK, BLOCK, BLOCK, BLOCK, BLOCK, BLOCK, BLOCK, BLANK}},
    {224, 64, 32,
     {BLANK, "    ###    ", "   ## ##   ", "  ##   ##  ", " ##     ## ", WALL, WALL, BLOCK, BLOCK, BLOCK, BLANK}},
    {255, 0, 0,
     {BLANK, "    ###    ", "   ## ##   ", "  ##   ##  ", " ##     ## ", WALL, WALL, WALL, WALL, BLOCK, BLANK}},
    {0, 0, 255,
     {BLANK, "  ######   ", "  ##   ##  ", "  ##    ## ", "  ##   ##  ", "  ######   ", "  ##   ##  ",
      "  ##    ## ", "  ##   ##  ", "  ######   ", BLANK}},
};
