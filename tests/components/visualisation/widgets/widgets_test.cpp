/*
 * Checks the small widgets by the calls they send to a recording region and by the state they
 * report. The label and the dip switch draw when constructed; the others wait for their first
 * setter call or redraw. For the counter, button and lamp row the setter answers whether it drew,
 * which is true the first time even if the value is the one already held. The switch's isHit()
 * instead answers whether the point lies on the widget, changed or not.
 */
#include <gtest/gtest.h>

#include <memory>

#include "components/visualisation/widgets/cbutton.h"
#include "components/visualisation/widgets/cdipswitch.h"
#include "components/visualisation/widgets/cicount.h"
#include "components/visualisation/widgets/clabel.h"
#include "components/visualisation/widgets/cled.h"
#include "components/visualisation/widgets/cseparateline.h"
#include "tests/components/visualisation/widgets/recording_region.h"

namespace {

TEST(Clabel, DrawsWhenMadeGreyOnBlackAndEndsWithAnUpdate)
{
    RecordingRegion region;
    Clabel label(&region, "Core", 10, 20);
    // Fill, text, update, in that order. The assertion ends the test here on a wrong count, before
    // the indexing below.
    ASSERT_EQ(3u, region.calls.size());
    EXPECT_EQ("fill", region.calls[0].what);
    EXPECT_EQ(rgb(0, 0, 0), region.calls[0].colour);
    // Four characters of 6 pixels each.
    EXPECT_EQ(24, region.calls[0].width);
    EXPECT_EQ(14, region.calls[0].height);
    EXPECT_EQ("text", region.calls[1].what);
    EXPECT_EQ("Core", region.calls[1].text);
    EXPECT_EQ(rgb(192, 192, 192), region.calls[1].colour);
    EXPECT_EQ(10, region.calls[1].x);
    EXPECT_EQ("update", region.calls[2].what);
    EXPECT_EQ(10, region.calls[2].x);
    EXPECT_EQ(20, region.calls[2].y);
    EXPECT_TRUE(label.isDrawn());
    EXPECT_EQ(4u, label.getLength());
}

TEST(Clabel, KeepsAtMostItsLengthAndRightJustifiesAtItsRightEdge)
{
    RecordingRegion region;
    // Constructed with a number, the label has no text yet but a fixed capacity of 5 characters,
    // and longer texts are cut to it.
    Clabel label(&region, 5, 0, 0);
    label.setLabel("abcdefg");
    EXPECT_STREQ("abcde", label.getText());
    label.setLabel("ab");
    EXPECT_STREQ("ab", label.getText());

    Clabel wide(&region, 10, 7, 0);
    wide.setRightJustify();
    region.calls.clear();
    wide.setLabel("Core");
    ASSERT_EQ(1u, region.of("text").size());
    // The text ends at the right edge of the 10 characters: (10 - 4) * 6 = 36 pixels are left free
    // before "Core".
    EXPECT_EQ(7 + 36, region.of("text")[0].x);
    wide.setLeftJustify();
    wide.setLabelChar(0, 'M');
    wide.setLabelChar(10, 'X'); // beyond the length: ignored
    wide.redraw();
    // Only the first character was replaced, so "Core" became "More".
    EXPECT_EQ("More", region.of("text").back().text);
    EXPECT_EQ(7, region.of("text").back().x);
}

TEST(Cicount, FormatsWithSeparatorsAndShowsTheLowestDigits)
{
    struct Case {
        int digits;
        unsigned long long value;
        const char* shown;
    };
    // The limit counts digits, not separators: with 4 digits 123456 keeps 3456 and shows "3,456".
    // Higher digits are dropped, and no leading zeros are added.
    const Case cases[] = {
        {3, 1234, "234"}, {3, 999, "999"}, {3, 0, "0"}, {12, 1234567, "1,234,567"},
        {12, 999, "999"}, {12, 1000, "1,000"}, {4, 123456, "3,456"}, {12, 0, "0"},
    };
    for (const Case& c : cases) {
        RecordingRegion region;
        Cicount count(&region, 0, 0, c.digits);
        EXPECT_TRUE(count.setCount(c.value));
        EXPECT_STREQ(c.shown, count.getText()) << c.digits << " digits, " << c.value;
    }
}

TEST(Cicount, UnchangedOnADrawnCounterDrawsNothing)
{
    RecordingRegion region;
    Cicount count(&region, 0, 0, 6);
    EXPECT_FALSE(count.isDrawn());
    region.calls.clear();
    EXPECT_TRUE(count.setCount(0)); // the first draw
    EXPECT_FALSE(region.calls.empty());
    region.calls.clear();
    // The value is the same and already drawn, so this call answers false and leaves the region
    // alone.
    EXPECT_FALSE(count.setCount(0));
    EXPECT_TRUE(region.calls.empty());
    EXPECT_TRUE(count.setCount(5));
    EXPECT_EQ("5", region.lastTextAt(0));
}

TEST(Cbutton, ColoursByTypeAndDrawsOnlyOnChange)
{
    struct Case {
        unsigned type;
        uint32_t on, off;
    };
    // An off colour is a quarter of the on colour: 255, 128 and 64 become 63, 32 and 16. Type 99
    // stands for numbers beyond the known ones and gets the white of type 4.
    const Case cases[] = {
        {0, rgb(255, 0, 0), rgb(63, 0, 0)},       {1, rgb(255, 255, 0), rgb(63, 63, 0)},
        {2, rgb(255, 128, 64), rgb(63, 32, 16)},  {3, rgb(0, 255, 0), rgb(0, 63, 0)},
        {4, rgb(255, 255, 255), rgb(63, 63, 63)}, {99, rgb(255, 255, 255), rgb(63, 63, 63)},
    };
    for (const Case& c : cases) {
        RecordingRegion region;
        Cbutton button(&region, 1, 2, 20, 10, false, c.type);
        EXPECT_TRUE(region.calls.empty()) << "made without drawing";
        // True although the state was already false, because nothing is on the screen yet.
        EXPECT_TRUE(button.setState(false)) << "before the first draw";
        ASSERT_EQ(2u, region.calls.size());
        EXPECT_EQ(c.off, region.calls[0].colour) << c.type;
        region.calls.clear();
        EXPECT_FALSE(button.setState(false));
        EXPECT_TRUE(region.calls.empty());
        EXPECT_TRUE(button.setState(true));
        EXPECT_EQ(c.on, region.calls[0].colour) << c.type;
    }
}

TEST(Cled, LampsCycleColoursAndOffLampsShowAQuarter)
{
    RecordingRegion region;
    Cled led(&region, 10, 5, 4, 0, 8);
    // Each lamp takes 8 pixels and a gap of 1, and one more pixel closes the row: 37. The height
    // is two lamp sizes.
    EXPECT_EQ(4 * 9 + 1, led.getWidth());
    EXPECT_EQ(16, led.getHeight());
    EXPECT_TRUE(region.calls.empty());
    EXPECT_TRUE(led.setState(0x5));
    const auto fills = region.of("fill");
    // The first fill is the black background, so lamp i is found at fills[i + 1].
    ASSERT_EQ(5u, fills.size());
    EXPECT_EQ(rgb(0, 0, 0), fills[0].colour);
    EXPECT_EQ(16, fills[0].height);
    // 0x5 has bits 0 and 2 set, so the lamps alternate between full and quarter colours.
    const uint32_t lamps[] = {rgb(255, 0, 0), rgb(63, 63, 0), rgb(255, 128, 64), rgb(0, 63, 0)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lamps[i], fills[i + 1].colour) << i;
        EXPECT_EQ(10 + i * 9, fills[i + 1].x);
        EXPECT_EQ(5, fills[i + 1].y);
        EXPECT_EQ(8, fills[i + 1].height) << "the lower half stays black";
    }
    region.calls.clear();
    EXPECT_FALSE(led.setState(0x5));
    EXPECT_TRUE(region.calls.empty());
}

TEST(Cled, LampsBeyondThirtyTwoBitsStayOff)
{
    RecordingRegion region;
    // The state has 32 bits but there are 34 lamps. Lamps 32 and 33 have no bit of their own, and
    // shifting a 32-bit value by 32 or more is undefined in C++.
    Cled led(&region, 0, 0, 34, 0xFFFFFFFFu, 2);
    led.redraw();
    const auto fills = region.of("fill");
    ASSERT_EQ(35u, fills.size());
    // Colours repeat every four lamps: 31 % 4 = 3 is green and 32 % 4 = 0 is red, here at its off
    // shade.
    EXPECT_EQ(rgb(0, 255, 0), fills[32].colour); // lamp 31, on
    EXPECT_EQ(rgb(63, 0, 0), fills[33].colour);    // lamp 32
}

TEST(Cdipswitch, DrawsWhenMadeAndHitsSetOrClearTheSwitch)
{
    RecordingRegion region;
    Cdipswitch sw(&region, 10, 20, 4, 0x1, 8);
    ASSERT_TRUE(sw.isDrawn());
    const auto fills = region.of("fill");
    ASSERT_EQ(5u, fills.size());
    EXPECT_EQ(rgb(200, 200, 200), fills[1].colour);
    EXPECT_EQ(20, fills[1].y);     // on: upper half
    EXPECT_EQ(20 + 8, fills[2].y); // off: lower half

    // Upper half of switch 2 sets it.
    region.calls.clear();
    // Columns are 9 apart, so x 29 falls on switch 2, and y 21 is in the upper half (20 to 27).
    // Bit 2 joins bit 0: 0x1 becomes 0x5.
    EXPECT_TRUE(sw.isHit(10 + 2 * 9 + 1, 21));
    EXPECT_EQ(0x5u, sw.getState());
    EXPECT_FALSE(region.calls.empty());
    // Again: unchanged, nothing drawn.
    region.calls.clear();
    // Still true, because the point is on the widget; only the drawing is skipped.
    EXPECT_TRUE(sw.isHit(10 + 2 * 9 + 1, 21));
    EXPECT_TRUE(region.calls.empty());
    // The bottom edge clears.
    EXPECT_TRUE(sw.isHit(10, 20 + 16));
    // The bottom edge at 20 + 16 belongs to the lower half, so switch 0 is cleared and bit 2
    // stays.
    EXPECT_EQ(0x4u, sw.getState());
    // Outside.
    EXPECT_FALSE(sw.isHit(9, 25));
    // One pixel below the bottom edge that still counted above.
    EXPECT_FALSE(sw.isHit(10, 20 + 17));
    EXPECT_FALSE(sw.isHit(10 + 38, 25));
}

TEST(Cdipswitch, RightOfTheLastSwitchChangesNothing)
{
    RecordingRegion region;
    // With all bits set and a click in the lower half (y 5, size 3), a hit that reached a switch
    // would clear a bit and show up in the state.
    Cdipswitch sw(&region, 0, 0, 32, 0xFFFFFFFFu, 3);
    region.calls.clear();
    // x = width: index 32, one past the last switch.
    EXPECT_TRUE(sw.isHit(sw.getWidth(), 5));
    EXPECT_EQ(0xFFFFFFFFu, sw.getState());
    EXPECT_TRUE(region.calls.empty());
    EXPECT_TRUE(sw.isHit(0, 5));
    // The same y on switch 0 does clear its bit, so the state above stayed whole because of x
    // alone.
    EXPECT_EQ(0xFFFFFFFEu, sw.getState());
}

TEST(Cseparateline, AWhiteBarOnItsFirstRedraw)
{
    RecordingRegion region;
    Cseparateline line(&region, 1, 2, 30, 1);
    EXPECT_TRUE(region.calls.empty());
    line.redraw();
    ASSERT_EQ(2u, region.calls.size());
    // The first call carries the bar's colour, and the update after it spans the full width of 30.
    EXPECT_EQ(rgb(255, 255, 255), region.calls[0].colour);
    EXPECT_EQ("update", region.calls[1].what);
    EXPECT_EQ(30, region.calls[1].width);
}

} // namespace
