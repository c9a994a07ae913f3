/*
 * Paints the run-state icon of one core and repaints it when the state changes. setCoreState
 * passes only real changes on to renderCore, which clears the box, draws the icon the state
 * selects and updates that area; redraw takes the same path. The icon table is read at each
 * drawing, so it must outlive the display, and icons created after the display are picked up.
 */
#include "components/visualisation/core_state_display.h"

#include <cstdio>
#include <optional>

#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/method_log.h"
#include "components/visualisation/state_icon.h"
#include "components/visualisation/widgets/clabel.h"

namespace {

constexpr int displayWidth = 9;
constexpr int displayHeight = 13;

} // namespace

CoreStateDisplay::CoreStateDisplay(VisRenderRegion* region, int x, int y, VisBitmap* const* icons, bool perCoreClock,
                                   int diagnostics)
    : Cui(region, x, y, displayWidth, displayHeight), icons_(icons), diagnostics_(diagnostics),
      perCoreClock_(perCoreClock)
{
    std::optional<MethodLog> log;
    if (diagnostics_ == 4) {
        log.emplace("CoreStateDisplay::CoreStateDisplay");
        std::printf("    params(x=%d, y=%d)\n", x, y);
    }
    if (perCoreClock_)
        label_.reset(new Clabel(region, 10, x + 14, y + 4));
}

CoreStateDisplay::~CoreStateDisplay() = default;

void CoreStateDisplay::renderCore()
{
    // Clearing first wipes the previous icon; a state of 9 or more, or a null table entry, then
    // leaves an empty box.
    region_->fillRect(background_, x_, y_, displayWidth, displayHeight);
    std::optional<MethodLog> log;
    if (diagnostics_ == 4) {
        log.emplace("CoreStateDisplay::renderCore");
        std::printf("    params(x=%d, y=%d, state=%u)\n", x_, y_ + 4, state_);
    }
    if (state_ < stateIconCount && icons_ != nullptr && icons_[state_] != nullptr)
        region_->drawBitmap(icons_[state_], x_, y_ + 4);
    region_->update(x_, y_, displayWidth, displayHeight);
    drawn_ = true;
}

void CoreStateDisplay::setCoreState(uint32_t state)
{
    std::optional<MethodLog> log;
    if (diagnostics_ == 4) {
        log.emplace("CoreStateDisplay::setCoreState");
        std::printf("    params(state_=%u)\n", state);
    }
    // state_ starts at 0, so a first call with 0 draws nothing: that icon needs a renderCore or
    // redraw.
    if (state == state_)
        return;
    state_ = state;
    renderCore();
}

void CoreStateDisplay::moveTo(int x, int y)
{
    // For the icon only the position changes: the old place is not erased here, and the new one is
    // not drawn until renderCore runs.
    x_ = x;
    y_ = y;
    if (label_) {
        label_->setX(x + 14);
        label_->setY(y + 4);
    }
}
