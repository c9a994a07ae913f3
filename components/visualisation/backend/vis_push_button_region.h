#pragma once

#include "components/visualisation/vis_region.h"

class VisBitmap;

// A rectangle showing one of three bitmaps by state (0 normal, 1 pointer
// over it, 2 pressed) and reporting clicks as key events. The setters keep
// copies of the handles; null lets the background show through.
class VisPushButtonRegion : public VisRegion {
public:
    virtual void setNormalBitmap(const VisBitmap* bitmap) = 0;
    virtual void setPressedBitmap(const VisBitmap* bitmap) = 0;
    virtual void setHighlightBitmap(const VisBitmap* bitmap) = 0;
    // ATKeyCode reported as keysym when the button is clicked.
    virtual void setKeyCode(int keyCode) = 0;
};
