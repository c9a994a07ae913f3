/*
 * Translates region coordinates into window coordinates by adding the region's left and top, and
 * passes the work to the back end. lock hands out a view of the window surface's pixels and must
 * be paired with unlock. Direct pixel writes, fills and text show up only after update marks their
 * area dirty, whereas drawBitmap marks its own. Mouse positions take the opposite path and are
 * clamped to the region.
 */
#include "components/visualisation/backend/sdl_render_region.h"

#include <algorithm>

#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_bitmap.h"
#include "components/visualisation/vis_event.h"

SDLRenderRegion::SDLRenderRegion(SDLVisualisation* backEnd) : backEnd_(backEnd) {}

SDLRenderRegion::~SDLRenderRegion()
{
    if (backEnd_ != nullptr)
        backEnd_->forgetRegion(this);
}

void SDLRenderRegion::setVisible(bool visible)
{
    visible_ = visible;
    backEnd_->applyConfiguration();
}

void SDLRenderRegion::setArea(int x, int y, int width, int height)
{
    left_ = x;
    top_ = y;
    width_ = width;
    height_ = height;
    // A hidden region has nothing to settle yet; setVisible applies the configuration later.
    if (visible_)
        backEnd_->applyConfiguration();
}

const VisRasterLayout* SDLRenderRegion::lock()
{
    const VisRasterLayout* window = backEnd_->lockWindowSurface();
    if (window == nullptr)
        return nullptr;
    // A copy, so that the offsets below do not disturb the back end's own layout.
    layout_ = *window;
    const auto windowWidth = static_cast<uint32_t>(window->width);
    const auto windowHeight = static_cast<uint32_t>(window->height);
    // The casts turn a negative left or top into a huge number, so a region starting outside the
    // window's left or top edge gets no lock.
    if (left_ + width_ < 0 || top_ + height_ < 0 || static_cast<uint32_t>(left_) > windowWidth ||
        static_cast<uint32_t>(top_) > windowHeight) {
        layout_.width = 0;
        layout_.height = 0;
        contentsLost_ = false;
        locked_ = false;
        layout_.contentsLost = false;
        // The window surface was locked above, and a caller that receives null has no reason to
        // call unlock.
        backEnd_->unlockWindowSurface();
        return nullptr;
    }
    // With left 10, top 5, 4 bytes per pixel and a pitch of 2560, the first pixel lies 40 + 12800
    // = 12840 bytes in.
    layout_.pixels = static_cast<uint8_t*>(layout_.pixels) + left_ * layout_.bytesPerPixel + top_ * layout_.pitch;
    // A region 100 wide at left 600 in a window of 640 gets a width of 40.
    layout_.width = static_cast<uint32_t>(left_ + width_) > windowWidth ? window->width - left_ : width_;
    layout_.height = static_cast<uint32_t>(top_ + height_) > windowHeight ? window->height - top_ : height_;
    // The loss is reported by one lock and then forgotten, until the back end marks it again.
    layout_.contentsLost = contentsLost_;
    contentsLost_ = false;
    locked_ = true;
    return &layout_;
}

void SDLRenderRegion::unlock()
{
    // After a failed lock this does nothing, so the back end's lock is not released twice.
    if (locked_)
        backEnd_->unlockWindowSurface();
    locked_ = false;
}

void SDLRenderRegion::update(int x, int y, int width, int height)
{
    // Cuts the area to the region: x = -5 with width 20 becomes 0 to 15.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(width_, x + width);
    const int y1 = std::min(height_, y + height);
    backEnd_->markDirty(left_ + x0, top_ + y0, x1 - x0, y1 - y0);
}

int SDLRenderRegion::drawString(uint32_t foreground, uint32_t background, const char* text, int x, int y)
{
    return backEnd_->drawString(foreground, background, text, left_ + x, top_ + y);
}

int SDLRenderRegion::textWidth(const char* text) { return backEnd_->textWidth(text); }

void SDLRenderRegion::drawBitmap(const VisBitmap* bitmap, int x, int y)
{
    if (width_ < x || height_ < y || bitmap == nullptr)
        return;
    // At x = 80 in a region 100 wide, a bitmap of width 30 is cut to 20 columns.
    const int copiedWidth = x + bitmap->width > width_ ? width_ - x : bitmap->width;
    const int copiedHeight = y + bitmap->height > height_ ? height_ - y : bitmap->height;
    const VisBitmap piece(bitmap->shared(), bitmap->x, bitmap->y, copiedWidth, copiedHeight);
    backEnd_->blitBitmap(&piece, left_ + x, top_ + y);
    backEnd_->markDirty(left_ + x, top_ + y, copiedWidth, copiedHeight);
}

uint32_t SDLRenderRegion::mapRGB(int red, int green, int blue) { return backEnd_->mapRGB(red, green, blue); }

void SDLRenderRegion::fillRect(uint32_t colour, int x, int y, int width, int height)
{
    backEnd_->fillRect(colour, left_ + x, top_ + y, width, height);
}

bool SDLRenderRegion::contains(int x, int y) const
{
    return left_ <= x && x < left_ + width_ && top_ <= y && y < top_ + height_;
}

void SDLRenderRegion::placeInRegion(int x, int y, VisEvent* event)
{
    event->region = this;
    event->abs_x = x - left_;
    event->abs_y = y - top_;
    // The upper bound goes first, so that a region of width 0 ends at 0 and not at -1.
    if (event->abs_x >= width_)
        event->abs_x = width_ - 1;
    if (event->abs_x < 0)
        event->abs_x = 0;
    if (event->abs_y >= height_)
        event->abs_y = height_ - 1;
    if (event->abs_y < 0)
        event->abs_y = 0;
}

void SDLRenderRegion::convertButton(int x, int y, uint8_t button, VisEvent* event)
{
    event->rel_x = 0;
    event->rel_y = 0;
    event->button = button;
    placeInRegion(x, y, event);
}

void SDLRenderRegion::convertMotion(int x, int y, int relX, int relY, VisEvent* event)
{
    event->rel_x = relX;
    event->rel_y = relY;
    event->button = 0;
    placeInRegion(x, y, event);
}
