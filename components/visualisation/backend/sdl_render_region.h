#pragma once

#include <cstdint>

#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/vis_raster_layout.h"

class SDLVisualisation;
struct VisEvent;

// A render region of the SDL back end: region-relative operations become
// window operations of the back end that made it.
class SDLRenderRegion : public VisRenderRegion {
public:
    explicit SDLRenderRegion(SDLVisualisation* backEnd);
    ~SDLRenderRegion() override;

    void setVisible(bool visible) override;
    void setArea(int x, int y, int width, int height) override;
    const VisRasterLayout* lock() override;
    void unlock() override;
    void update(int x, int y, int width, int height) override;
    int drawString(uint32_t foreground, uint32_t background, const char* text, int x, int y) override;
    int textWidth(const char* text) override;
    void drawBitmap(const VisBitmap* bitmap, int x, int y) override;
    uint32_t mapRGB(int red, int green, int blue) override;
    void fillRect(uint32_t colour, int x, int y, int width, int height) override;

    bool contains(int x, int y) const;
    // The back end went first: nothing left to tell it.
    void detach() { backEnd_ = nullptr; }
    void markContentsLost() { contentsLost_ = true; }
    bool contentsLost() const { return contentsLost_; }
    // Mouse events relative to the region, clamped to it.
    void convertButton(int x, int y, uint8_t button, VisEvent* event);
    void convertMotion(int x, int y, int relX, int relY, VisEvent* event);

private:
    void placeInRegion(int x, int y, VisEvent* event);

    SDLVisualisation* backEnd_;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool visible_ = false;
    bool contentsLost_ = false;
    bool locked_ = false;
    VisRasterLayout layout_{};
};
