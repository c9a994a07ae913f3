#pragma once

#include "components/visualisation/widgets/cui.h"

// A row of square lamps, bit i of the state lighting lamp i (0 leftmost);
// the colours cycle red, yellow, orange, green, a lamp that is off shows
// its colour at a quarter. Drawn by its first redraw or setState.
class Cled : public Cui {
public:
    Cled(VisRenderRegion* region, int x, int y, unsigned count, unsigned state, unsigned size);

    // False when drawn and unchanged; otherwise stores it, redraws, true.
    bool setState(unsigned state);
    unsigned getState() const { return state_; }

    void redraw() override;

private:
    unsigned count_;
    unsigned state_;
    unsigned size_;
};
