#pragma once

#include <cstdint>

class VisRenderRegion;

// The base of every widget: a rectangle in a render region's coordinates
// with a foreground and a background colour. Widgets draw only through
// their region, which they do not own.
class Cui {
public:
    // Foreground white and background black, taken from the region.
    Cui(VisRenderRegion* region, int x, int y, int width, int height);
    virtual ~Cui();
    // Nothing here; every widget's redraw ends by marking its rectangle
    // changed and setting drawn.
    virtual void redraw();

    int getX() const { return x_; }
    int getY() const { return y_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    uint32_t getForeground() const { return foreground_; }
    uint32_t getBackground() const { return background_; }
    void setForeground(uint32_t colour) { foreground_ = colour; }
    void setBackground(uint32_t colour) { background_ = colour; }
    void setX(int x) { x_ = x; }
    void setY(int y) { y_ = y; }
    // The rectangle's width in pixels, for hit tests and the next redraw.
    void setWidth(int width) { width_ = width; }
    bool isDrawn() const { return drawn_; }
    VisRenderRegion* getRegion() const { return region_; }

protected:
    // Marks the whole rectangle for presentation and sets drawn.
    void finishRedraw();

    int x_;
    int y_;
    int width_;
    int height_;
    uint32_t foreground_;
    uint32_t background_;
    VisRenderRegion* region_;
    bool drawn_ = false;
};
