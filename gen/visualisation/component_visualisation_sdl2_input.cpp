// The dashboard's input: window events, live or replayed, go to the
// recorder and then to the board's keyboard, mouse and touch screen, or to
// the panels.

#include "gen/visualisation/component_visualisation_sdl2.h"

#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/backend/visualisation.h"
#include "components/visualisation/dashboard_host_clock.h"
#include "components/visualisation/vis_event.h"
#include "components/visualisation/widgets/cbutton.h"
#include "components/visualisation/widgets/clabel.h"
#include "components/visualisation/widgets/cseparateline.h"
#include "components/visualisation/widgets/ctree_view.h"

namespace IoT_Velmora_NMS {

namespace {

// Compared with the raw keysym, the same number that is passed on as an ATKeyCode, so it belongs
// to that key numbering.
constexpr int32_t leftCtrl = 48;
// Used twice: as the pointer travel that scrolls the tree by one row, and to work out how far down
// the rows reach when a click is tested.
constexpr int treeRowHeight = 14;

// All four edges count as inside: a widget at x 170 with width 11 accepts 170 to 181. A null
// widget is never hit, so callers may pass widgets that have not been created.
bool hit(const Cui* widget, int px, int py)
{
    return widget != nullptr && widget->getX() <= px && px <= widget->getX() + widget->getWidth() &&
           widget->getY() <= py && py <= widget->getY() + widget->getHeight();
}

// Limits one relative mouse step to -100..100; forwardPointer sends the remainder in further
// steps.
int clampStep(int value) { return value < -100 ? -100 : value > 100 ? 100 : value; }

} // namespace

// Drains one source until it has nothing more to give. The recorder can be drained without a
// window, while live polling needs one.
void Component__Visualisation_sdl2::handleEvents(bool fromRecorder)
{
    // Without a window (playback with disable_visualisation) only the keys
    // have somewhere to go.
    const bool windowed = isActive();
    // Done before any event is taken, so that the hit tests below work on the new geometry.
    // Without a window the flag stays set and the back end is not touched.
    if (windowed && layoutChanged_)
        reconfigureWindow();
    for (;;) {
        VisEvent event{};
        // The windowed test comes before pollEvent, so without a window a live call ends here
        // without using backEnd_.
        const bool taken = fromRecorder ? ports_.recorder_control.getEvent(&event)
                                        : windowed && backEnd_->pollEvent(&event);
        if (!taken)
            return;
        // Replayed events pass through here as well as live ones, and each is handed over before
        // its effects on the board or the panels take place.
        ports_.recorder_control.putEvent(&event);
        dispatchEvent(event, windowed);
    }
}

// Keys and QUIT are handled with or without a window; the mouse handlers are given the flag and
// return at once when it is false.
void Component__Visualisation_sdl2::dispatchEvent(const VisEvent& event, bool windowed)
{
    switch (event.eventType) {
    case VisEvent::KEYDOWN:
        // 0 shows panels and LCD, 1 the LCD alone, 2 the panels alone. With the panels alone the
        // board gets no keys and the grab toggle is out of reach.
        if (display_object_ == 2)
            return;
        // Unbound, the keyboard reports the undefined behaviour.
        ports_.keyboard.keyDown(static_cast<ATKeyCode>(event.keysym));
        // Tracked after the key has gone to the board, so the board also sees both keys of the
        // grab combination.
        if (event.keysym == leftCtrl)
            ctrlHeld_ = true;
        // The toggle needs left Ctrl to be down already when the trap key arrives; the opposite
        // order does nothing.
        if (windowed && static_cast<uint32_t>(event.keysym) == trap_key_ && ctrlHeld_) {
            const bool wasGrabbed = mouseGrabbed_;
            mouseGrabbed_ = !mouseGrabbed_;
            if (wasGrabbed)
                backEnd_->releaseMouse();
            else
                backEnd_->grabMouse(lcdRegion_);
            // Only this mode has both a grab to report and a panel to report it in: mode 1 has no
            // labels and mode 2 returned above.
            if (display_object_ == 0)
                updateLabels();
        }
        return;
    case VisEvent::KEYUP:
        if (display_object_ == 2)
            return;
        ports_.keyboard.keyUp(static_cast<ATKeyCode>(event.keysym));
        if (event.keysym == leftCtrl)
            ctrlHeld_ = false;
        return;
    case VisEvent::MOUSEBUTTONDOWN:
        mouseButtonDown(event, windowed);
        return;
    case VisEvent::MOUSEBUTTONUP:
        mouseButtonUp(event, windowed);
        return;
    case VisEvent::MOUSEMOTION:
        mouseMotion(event, windowed);
        return;
    case VisEvent::QUIT:
        if (!getControlPort().quit.isUnbound())
            getControlPort().quit();
        return;
    default:
        return;
    }
}

// The region stored in the event chooses the branch, and widgets are hit-tested only within their
// own panel. With the LCD alone the panel branches are all skipped.
void Component__Visualisation_sdl2::mouseButtonDown(const VisEvent& event, bool windowed)
{
    // The null test also keeps an event without a region from matching a region member that is
    // itself null.
    if (!windowed || event.region == nullptr)
        return;
    const int px = event.abs_x;
    const int py = event.abs_y;
    const bool panels = display_object_ != 1;
    if (panels && event.region == generalRegion_) {
        if (hit(rateButton_.get(), px, py)) {
            rateLimitOn_ = !rateLimitOn_;
            if (rateLimitOn_) {
                // Time spent while it was off is not paid back.
                lastRateTick_ = hostTicks();
                aheadMs_ = 0;
            }
            rateButton_->setState(rateLimitOn_);
            if (resetButton_)
                resetButton_->setState(resetHeld_);
            updateLabels();
        } else if (resetButton_ && hit(resetButton_.get(), px, py)) {
            // The press only marks the button as held and draws it so; the reset signal is sent by
            // mouseButtonUp.
            resetHeld_ = true;
            rateButton_->setState(rateLimitOn_);
            resetButton_->setState(true);
        } else if (hit(timeCaption_.get(), px, py) || hit(timeValue_.get(), px, py)) {
            showRunTime_ = !showRunTime_;
            updateLabels();
            // Forced, so the new reading appears at once instead of waiting for the fourth call
            // and the 500 tick minimum.
            refreshStatus(true);
        } else {
            if (scpState_.numCores != 0 && hit(scpState_.toggleLabel.get(), px, py)) {
                scpShowTotals_ = !scpShowTotals_;
                updateLabels();
                refreshStatus(true);
            }
            if (mcpState_.numCores != 0 && hit(mcpState_.toggleLabel.get(), px, py)) {
                mcpShowTotals_ = !mcpShowTotals_;
                updateLabels();
                refreshStatus(true);
            }
        }
    } else if (panels && event.region == statusRegion_) {
        if (displayedCluster_ >= 0 && static_cast<unsigned>(displayedCluster_) < clusterCount_) {
            ClusterState& s = clusters_[displayedCluster_];
            if (s.numCores != 0 && hit(s.toggleLabel.get(), px, py)) {
                // The choice is kept per cluster, so it is still there when another cluster has
                // been displayed in between.
                showTotals_[displayedCluster_] = !showTotals_[displayedCluster_];
                s.refresh(showTotals_[displayedCluster_]);
                refreshStatus(true);
            }
        }
    } else if (panels && event.region == treeRegion_) {
        // The press only starts a possible drag. The stored height serves mouseMotion as the
        // scroll reference and mouseButtonUp as the test for a click.
        treeDragging_ = true;
        treeDragY_ = py;
        if (treeView_ && treeView_->pressScrollButton(px, py))
            redrawTreeView();
    } else if (event.region == lcdRegion_) {
        // The position goes out before the button, so the board sees the press at the place where
        // the pointer now is. The release keeps the same order.
        forwardPointer(event);
        if (!ports_.mouse.mouseButton.isUnbound())
            ports_.mouse.mouseButton(static_cast<uint8_t>(event.button), true);
        if (!ports_.touch_screen.mouseButton.isUnbound())
            ports_.touch_screen.mouseButton(static_cast<uint8_t>(event.button), true);
    }
}

// Tree selection and the power-on reset act on release, whereas the other panel controls act on
// press.
void Component__Visualisation_sdl2::mouseButtonUp(const VisEvent& event, bool windowed)
{
    if (!windowed || event.region == nullptr)
        return;
    const int px = event.abs_x;
    const int py = event.abs_y;
    const bool panels = display_object_ != 1;
    if (panels && event.region == generalRegion_) {
        if (display_poreset_button_ && resetButton_ && hit(resetButton_.get(), px, py)) {
            resetHeld_ = false;
            rateButton_->setState(rateLimitOn_);
            resetButton_->setState(false);
            if (!ports_.poreset.setValue.isUnbound()) {
                // Set is followed directly by Clear, so one release gives a complete pulse and the
                // line does not stay asserted.
                ports_.poreset.setValue(ke::Signal::Set);
                ports_.poreset.setValue(ke::Signal::Clear);
            }
        }
    } else if (panels && event.region == treeRegion_) {
        if (!treeDragging_ || !treeView_)
            return;
        Clabel* label = nullptr;
        bool selected = false;
        // A release selects only if it is off the scroll buttons, at the stored height and on a
        // row. With the area at y 3 and 10 rows from the top, y 3 to 142 qualifies.
        if (!treeView_->upButtonHit(px, py) && !treeView_->downButtonHit(px, py) && py == treeDragY_ &&
            py >= treeArea_.y && py < treeArea_.y + treeRowHeight * treeView_->rowsFromTop()) {
            label = treeView_->click(px, py, selected);
            redrawTreeView();
        }
        // Ended before the label is looked at, so a release that selects nothing still stops the
        // drag and frees the scroll buttons.
        treeDragging_ = false;
        treeView_->releaseScrollButtons();
        if (label == nullptr || !selected)
            return;
        if (label == rootLabel_) {
            clearClusterStatus();
            // -1 stands for no cluster; refreshStatus and the status panel handlers test for it
            // before they index clusters_.
            displayedCluster_ = -1;
            return;
        }
        for (unsigned i = 0; i < clusterCount_; ++i) {
            // Labels are matched by pointer, which relies on buildTreeView storing the new
            // pointers whenever it replaces the tree.
            if (label == clusterLabels_[i]) {
                clearClusterStatus();
                displayedCluster_ = static_cast<int>(i);
                clusters_[i].refresh(showTotals_[i]);
                return;
            }
            for (unsigned j = 0; j < coresPerCluster_[i]; ++j) {
                if (label == coreTreeLabels_[i][j]) {
                    // A core selects the cluster it belongs to. The panel is only cleared here;
                    // the next refreshStatus that gets past its limits draws the values.
                    displayedCluster_ = static_cast<int>(i);
                    clearClusterStatus();
                    return;
                }
            }
        }
    } else if (event.region == lcdRegion_) {
        forwardPointer(event);
        if (!ports_.mouse.mouseButton.isUnbound())
            ports_.mouse.mouseButton(static_cast<uint8_t>(event.button), false);
        if (!ports_.touch_screen.mouseButton.isUnbound())
            ports_.touch_screen.mouseButton(static_cast<uint8_t>(event.button), false);
    }
}

void Component__Visualisation_sdl2::mouseMotion(const VisEvent& event, bool windowed)
{
    if (!windowed || event.region == nullptr)
        return;
    const bool panels = display_object_ != 1;
    if (panels && event.region == treeRegion_) {
        if (!treeDragging_ || !treeView_)
            return;
        // One event scrolls at most one row, and the reference then jumps to the pointer. Pressed
        // at 100 and moved to 60, the tree scrolls once and the next row needs y 46 or less.
        if (treeDragY_ - event.abs_y >= treeRowHeight) {
            treeView_->scrollOneRow(false);
            treeDragY_ = event.abs_y;
        } else if (event.abs_y - treeDragY_ >= treeRowHeight) {
            treeView_->scrollOneRow(true);
            treeDragY_ = event.abs_y;
        }
        if (treeSeparator_)
            treeSeparator_->redraw();
    } else if (panels && event.region == statusRegion_) {
        if (displayedCluster_ >= 0 && static_cast<unsigned>(displayedCluster_) < clusterCount_) {
            ClusterState& s = clusters_[displayedCluster_];
            // Scrolls by one core per event, by direction alone and without a button held. The
            // first shown core stays between 0 and numCores minus shownCores, so the visible rows
            // remain filled.
            if (event.abs_y < statusPointerY_ && s.numCores > s.firstShownCore + ClusterState::shownCores) {
                ++s.firstShownCore;
                s.scroll();
            } else if (event.abs_y > statusPointerY_ && s.firstShownCore > 0) {
                --s.firstShownCore;
                s.scroll();
            }
        }
        // Stored even when no cluster is displayed, so the next comparison starts from the latest
        // position.
        statusPointerY_ = event.abs_y;
    } else if (event.region == lcdRegion_) {
        forwardPointer(event);
    }
}

// The mouse takes relative steps and the touch screen absolute positions, so one event is sent in
// both forms to whichever ports are bound.
void Component__Visualisation_sdl2::forwardPointer(const VisEvent& event)
{
    int dx = event.abs_x - lastPointerX_;
    int dy = event.abs_y - lastPointerY_;
    // Updated even when the mouse port is unbound; the difference is always taken from the last
    // LCD event, not from movement over the panels.
    lastPointerX_ = event.abs_x;
    lastPointerY_ = event.abs_y;
    if (!ports_.mouse.mouseMove.isUnbound()) {
        // Splits a long move into limited steps whose sum is exact: (250, -30) goes out as (100,
        // -30), (100, 0), (50, 0). A move of (0, 0) sends nothing to the mouse.
        while (dx != 0 || dy != 0) {
            const int sx = clampStep(dx);
            const int sy = clampStep(dy);
            ports_.mouse.mouseMove(sx, sy);
            dx -= sx;
            dy -= sy;
        }
    }
    if (!ports_.touch_screen.mouseMove.isUnbound())
        ports_.touch_screen.mouseMove(event.abs_x, event.abs_y);
}

} // namespace IoT_Velmora_NMS
