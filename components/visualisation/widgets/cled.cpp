/*
 * Paints a row of lamps from the bits of a number without storing a colour per lamp: redraw works
 * each one out from its position and its bit. The constructor draws nothing; setState stores a new
 * state and repaints the whole row.
 */
#include "components/visualisation/widgets/cled.h"

#include "components/visualisation/backend/vis_render_region.h"

namespace {

const int lampColours[4][3] = {{255, 0, 0}, {255, 255, 0}, {255, 128, 64}, {0, 255, 0}};

} // namespace

Cled::Cled(VisRenderRegion* region, int x, int y, unsigned count, unsigned state, unsigned size)
    : Cui(region, x, y, static_cast<int>(count * (size + 1) + 1), static_cast<int>(2 * size)), count_(count),
      state_(state), size_(size)
{
}

bool Cled::setState(unsigned state)
{
    if (drawn_ && state == state_)
        return false;
    state_ = state;
    redraw();
    return true;
}

void Cled::redraw()
{
    region_->fillRect(background_, x_, y_, width_, height_);
    const int size = static_cast<int>(size_);
    for (unsigned i = 0; i < count_; ++i) {
        const int* c = lampColours[i % 4];
        // A state has 32 bits: lamps beyond them stay off.
        const bool on = i < 32 && ((state_ >> i) & 1u) != 0;
        // Shifting right by 2 divides by four: 255 becomes 63 and 128 becomes 32.
        const int shift = on ? 0 : 2;
        region_->fillRect(region_->mapRGB(c[0] >> shift, c[1] >> shift, c[2] >> shift),
                          x_ + static_cast<int>(i) * (size + 1), y_, size, size);
    }
    finishRedraw();
}
