#pragma once

#include <cstdint>

#include "components/visualisation/vis_region.h"

class VisBitmap;
struct VisRasterLayout;

// A rectangle of the window that widgets draw into. Operations take
// coordinates relative to the region; colours come from mapRGB.
class VisRenderRegion : public VisRegion {
public:
    // Direct pixel access, paired with unlock; null without a window, when
    // the pixels cannot be locked, or when the region starts outside it.
    virtual const VisRasterLayout* lock() = 0;
    virtual void unlock() = 0;
    // Marks the rectangle, clipped to the region, for the next presentation.
    virtual void update(int x, int y, int width, int height) = 0;
    // Draws in the built-in 7x8 font; answers the window x past the text.
    virtual int drawString(uint32_t foreground, uint32_t background, const char* text, int x, int y) = 0;
    // 6 pixels per character once any text was drawn; 0 before.
    virtual int textWidth(const char* text) = 0;
    virtual void drawBitmap(const VisBitmap* bitmap, int x, int y) = 0;
    virtual uint32_t mapRGB(int red, int green, int blue) = 0;
    // Not clipped to the region; marks nothing changed.
    virtual void fillRect(uint32_t colour, int x, int y, int width, int height) = 0;
};
