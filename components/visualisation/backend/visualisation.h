#pragma once

#include <cstdint>

class VisBitmap;
class VisPushButtonRegion;
class VisRegion;
class VisRenderRegion;
struct VisEvent;

// The display back end: one window, its regions, bitmaps and input events.
// A disabled back end (library missing, no display, no trial window) answers
// every operation harmlessly. All calls come from the simulation thread.
class Visualisation {
public:
    virtual ~Visualisation() = default;
    // (Re)creates the window, shown, and redraws the background.
    virtual void configureWindow(int width, int height, int bitsPerPixel) = 0;
    // Pixels as mapRGB returns them, row after row; null without a window.
    virtual VisBitmap* createBitmap(unsigned width, unsigned height, const uint32_t* pixels) = 0;
    virtual VisBitmap* loadBitmap(const char* fileName) = 0;
    virtual VisBitmap* loadBitmapWithColourKey(const char* fileName, int red, int green, int blue) = 0;
    // Same surface, rectangle moved by (x, y) and sized width x height.
    virtual VisBitmap* createSubBitmap(const VisBitmap* bitmap, int x, int y, int width, int height) = 0;
    virtual void releaseBitmap(VisBitmap* bitmap) = 0;
    // Keeps a copy; null removes the background without erasing it.
    virtual void setBackground(const VisBitmap* bitmap, int x, int y) = 0;
    virtual VisRenderRegion* createRenderRegion() = 0;
    virtual VisPushButtonRegion* createPushButtonRegion() = 0;
    // Presents pending changes, then takes at most one event of this window.
    virtual bool pollEvent(VisEvent* event) = 0;
    // Answers whether the region is a push button.
    virtual bool grabMouse(VisRegion* region) = 0;
    virtual void releaseMouse() = 0;
    virtual bool quitRequested() = 0;
    virtual bool isEnabled() = 0;
    // Restarts the windowing library; the caller configures the window anew.
    virtual void restart() = 0;
    // Disabled only because the host has no display to show a window on:
    // nothing failed, so there is nothing to report.
    virtual bool hasNoDisplay() { return false; }
};
