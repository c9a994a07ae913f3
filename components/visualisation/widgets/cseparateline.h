#pragma once

#include "components/visualisation/widgets/cui.h"

// A plain white bar. Drawn by its first redraw.
class Cseparateline : public Cui {
public:
    Cseparateline(VisRenderRegion* region, int x, int y, int width, int height);

    void redraw() override;
};
