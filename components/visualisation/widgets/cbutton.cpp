/*
 * Paints a button as one filled rectangle whose colour follows its state. The constructor maps the
 * on and off colours of its type once and draws nothing; setState stores a change and redraws, and
 * redraw picks between the two colours.
 */
#include "components/visualisation/widgets/cbutton.h"

#include "components/visualisation/backend/vis_render_region.h"

namespace {

struct ButtonColours {
    int on[3];
    int off[3];
};

const ButtonColours coloursByType[] = {
    {{255, 0, 0}, {63, 0, 0}},
    {{255, 255, 0}, {63, 63, 0}},
    {{255, 128, 64}, {63, 32, 16}},
    {{0, 255, 0}, {0, 63, 0}},
    {{255, 255, 255}, {63, 63, 63}},
};
constexpr unsigned lastType = sizeof(coloursByType) / sizeof(coloursByType[0]) - 1;

} // namespace

Cbutton::Cbutton(VisRenderRegion* region, int x, int y, int width, int height, bool state, unsigned type)
    : Cui(region, x, y, width, height), state_(state)
{
    // A type past the table takes its last row, so 9 gives index 4, white.
    const ButtonColours& c = coloursByType[type < lastType ? type : lastType];
    foreground_ = region->mapRGB(c.on[0], c.on[1], c.on[2]);
    background_ = region->mapRGB(c.off[0], c.off[1], c.off[2]);
}

bool Cbutton::setState(bool state)
{
    if (drawn_ && state == state_)
        return false;
    state_ = state;
    redraw();
    return true;
}

bool Cbutton::contains(int px, int py) const
{
    // Both far edges count: at x_ 100 and width_ 20, px 100 to 120 hit.
    return px >= x_ && px <= x_ + width_ && py >= y_ && py <= y_ + height_;
}

void Cbutton::redraw()
{
    region_->fillRect(state_ ? foreground_ : background_, x_, y_, width_, height_);
    finishRedraw();
}
