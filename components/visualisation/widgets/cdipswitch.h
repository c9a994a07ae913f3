#pragma once

#include "components/visualisation/widgets/cui.h"

// A row of switches, bit i of the state for switch i (0 leftmost): a grey
// square in the upper half when on, in the lower half when off. Draws
// itself when made.
class Cdipswitch : public Cui {
public:
    Cdipswitch(VisRenderRegion* region, int x, int y, unsigned count, unsigned state, unsigned size);

    // False when drawn and unchanged; otherwise stores it, redraws, true.
    bool setState(unsigned state);
    unsigned getState();
    // A point inside (edges included) sets the switch under it from the
    // upper half, clears it from the lower one, and answers true; right
    // of the last switch it changes nothing.
    bool isHit(int x, int y);

    void redraw() override;

private:
    unsigned count_;
    unsigned state_;
    unsigned size_;
};
