#pragma once

#include "components/visualisation/widgets/cui.h"

// A filled rectangle in its on or its off colour. Drawn by its first
// redraw or setState.
class Cbutton : public Cui {
public:
    // Type 0 red, 1 yellow, 2 orange, 3 green, 4 and above white; off is
    // each colour at a quarter.
    Cbutton(VisRenderRegion* region, int x, int y, int width, int height, bool state, unsigned type);

    // False when drawn and unchanged; otherwise stores it, redraws, true.
    bool setState(bool state);
    bool getState() const { return state_; }
    // Whether (px, py) lies on the button, edges included.
    bool contains(int px, int py) const;

    void redraw() override;

private:
    bool state_;
};
