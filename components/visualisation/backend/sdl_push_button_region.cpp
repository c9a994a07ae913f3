/*
 * Keeps a button's rectangle and its own copies of up to three bitmaps, and paints the one for the
 * current state through the back end. A new state, or a new bitmap for the state being shown,
 * leads to redraw. Layout and drawing calls need an attached back end; the destructor alone tests
 * for one.
 */
#include "components/visualisation/backend/sdl_push_button_region.h"

#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_bitmap.h"

SDLPushButtonRegion::SDLPushButtonRegion(SDLVisualisation* backEnd) : backEnd_(backEnd) {}

SDLPushButtonRegion::~SDLPushButtonRegion()
{
    for (VisBitmap*& bitmap : bitmaps_) {
        delete bitmap;
        bitmap = nullptr;
    }
    // The back end's mouse dispatch must not reach a button that is gone.
    if (backEnd_ != nullptr)
        backEnd_->forgetRegion(this);
}

void SDLPushButtonRegion::setVisible(bool visible)
{
    visible_ = visible;
    backEnd_->applyConfiguration();
}

void SDLPushButtonRegion::setArea(int x, int y, int width, int height)
{
    left_ = x;
    top_ = y;
    width_ = width;
    height_ = height;
    if (visible_)
        backEnd_->applyConfiguration();
}

bool SDLPushButtonRegion::contains(int x, int y) const
{
    return left_ <= x && x < left_ + width_ && top_ <= y && y < top_ + height_;
}

void SDLPushButtonRegion::setState(int32_t state)
{
    // Without this, repeated events in one state would repaint the button each time.
    if (state == state_)
        return;
    state_ = state;
    redraw();
}

void SDLPushButtonRegion::setBitmap(int32_t state, const VisBitmap* bitmap)
{
    // The state is the array index, so it must be 0, 1 or 2.
    delete bitmaps_[state];
    bitmaps_[state] = bitmap != nullptr ? new VisBitmap(*bitmap) : nullptr;
    if (visible_ && state_ == state)
        redraw();
}

void SDLPushButtonRegion::redraw()
{
    if (const VisBitmap* bitmap = bitmaps_[state_]) {
        backEnd_->blitBitmap(bitmap, left_, top_);
        backEnd_->markDirty(left_, top_, bitmap->width, bitmap->height);
    } else {
        // No markDirty is needed here, as restoreBackground marks the area itself.
        backEnd_->restoreBackground(left_, top_, width_, height_);
    }
}
