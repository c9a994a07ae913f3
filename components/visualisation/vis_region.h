#pragma once

// A rectangle of the display window handed out by the back end and owned by
// the caller. Coordinates are window pixels, origin top-left.
class VisRegion {
public:
    virtual ~VisRegion() = default;
    // Whether the region is shown; applies a pending window configuration.
    virtual void setVisible(bool visible) = 0;
    // Places the region; applies a pending configuration when visible.
    virtual void setArea(int x, int y, int width, int height) = 0;
};
