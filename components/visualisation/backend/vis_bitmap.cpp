/*
 * Counts the handles on a shared surface: constructors and assignment add a reference, and
 * release() drops one, freeing surface and record at zero.
 */
#include "components/visualisation/backend/vis_bitmap.h"

VisBitmap::VisBitmap(VisBitmapSurface* surface, int32_t x_, int32_t y_, int32_t width_, int32_t height_)
    : x(x_), y(y_), width(width_), height(height_), shared_(surface)
{
    if (shared_ != nullptr)
        ++shared_->references;
}

VisBitmap::VisBitmap(const VisBitmap& other)
    : x(other.x), y(other.y), width(other.width), height(other.height), shared_(other.shared_)
{
    if (shared_ != nullptr)
        ++shared_->references;
}

VisBitmap& VisBitmap::operator=(const VisBitmap& other)
{
    // The new reference is taken before the old one is dropped, so self-assignment at count 1 goes
    // to 2 and back instead of freeing the surface.
    if (other.shared_ != nullptr)
        ++other.shared_->references;
    release();
    shared_ = other.shared_;
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    return *this;
}

VisBitmap::~VisBitmap() { release(); }

void VisBitmap::release()
{
    if (shared_ == nullptr)
        return;
    if (--shared_->references == 0) {
        if (shared_->freeSurface != nullptr)
            shared_->freeSurface(shared_->owner, shared_->surface);
        delete shared_;
    }
    shared_ = nullptr;
}
