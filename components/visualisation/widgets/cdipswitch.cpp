/*
 * Keeps a row of switches as bits of one number, painted as squares in an upper or a lower half. A
 * click goes through isHit, which finds the switch by column and its new position by half;
 * setState replaces all bits at once.
 */
#include "components/visualisation/widgets/cdipswitch.h"

#include "components/visualisation/backend/vis_render_region.h"

Cdipswitch::Cdipswitch(VisRenderRegion* region, int x, int y, unsigned count, unsigned state, unsigned size)
    : Cui(region, x, y, static_cast<int>(count * (size + 1) + 1), static_cast<int>(2 * size)), count_(count),
      state_(state), size_(size)
{
    foreground_ = region->mapRGB(200, 200, 200);
    redraw();
}

bool Cdipswitch::setState(unsigned state)
{
    if (drawn_ && state == state_)
        return false;
    state_ = state;
    redraw();
    return true;
}

unsigned Cdipswitch::getState() { return state_; }

bool Cdipswitch::isHit(int px, int py)
{
    if (px < x_ || px > x_ + width_ || py < y_ || py > y_ + height_)
        return false;
    // The test above keeps px - x_ from being negative before the cast. Each switch owns size_ + 1
    // columns, gap included: with size_ 10, an offset of 25 gives index 2.
    const unsigned index = static_cast<unsigned>(px - x_) / (size_ + 1);
    // The last pixel columns lie right of the last switch; a state has 32 bits.
    if (index >= count_ || index >= 32)
        return true;
    const unsigned bit = 1u << index;
    const unsigned state = py - y_ < static_cast<int>(size_) ? state_ | bit : state_ & ~bit;
    if (state != state_ || !drawn_) {
        state_ = state;
        redraw();
    }
    return true;
}

void Cdipswitch::redraw()
{
    region_->fillRect(background_, x_, y_, width_, height_);
    const int size = static_cast<int>(size_);
    for (unsigned i = 0; i < count_; ++i) {
        // Shifting a 32-bit value by 32 or more is undefined, hence the test on i first.
        const bool on = i < 32 && ((state_ >> i) & 1u) != 0;
        region_->fillRect(foreground_, x_ + static_cast<int>(i) * (size + 1), on ? y_ : y_ + size, size, size);
    }
    finishRedraw();
}
