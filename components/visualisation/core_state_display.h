#pragma once
// The run-state icon of one core, 9 x 13 on black, with an optional
// 10-character frequency label beside it.

#include <cstdint>
#include <memory>

#include "components/visualisation/widgets/cui.h"

class Clabel;
class VisBitmap;

class CoreStateDisplay : public Cui {
public:
    // `icons` points at the dashboard's table of nine icons (entries may be
    // null until the icons exist).
    CoreStateDisplay(VisRenderRegion* region, int x, int y, VisBitmap* const* icons, bool perCoreClock,
                     int diagnostics);
    ~CoreStateDisplay() override;

    void renderCore();
    // Stores and renders a state that differs from the current one.
    void setCoreState(uint32_t state);
    uint32_t getCoreState() const { return state_; }
    // Moves the icon (and its label, 14 right and 4 down) to (x, y).
    void moveTo(int x, int y);
    Clabel* getLabel() const { return label_.get(); }
    void redraw() override { renderCore(); }

private:
    VisBitmap* const* icons_;
    int diagnostics_;
    bool perCoreClock_;
    std::unique_ptr<Clabel> label_;
    uint32_t state_ = 0;
};
