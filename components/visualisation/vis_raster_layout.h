#pragma once

#include <cstdint>

// Direct pixel access to a locked render region. A pixel is built from an
// 8-bit component c as (c >> (8 - bits)) << shift per component.
struct VisRasterLayout {
    void* pixels;       // the region's top-left pixel
    int32_t pitch;      // bytes per row of the window
    int32_t width;      // writable columns, cut at the window's right edge
    int32_t height;     // writable rows, cut at the window's bottom edge
    int32_t redBits;
    int32_t greenBits;
    int32_t blueBits;
    int32_t redShift;
    int32_t greenShift;
    int32_t blueShift;
    int32_t bytesPerPixel;
    bool contentsLost;  // first lock since the window was (re)configured: redraw all
    bool inactive;      // stands for no window at all; false from a lock
};
