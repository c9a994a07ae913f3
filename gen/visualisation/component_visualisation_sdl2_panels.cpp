// The dashboard's window geometry, its three panels and the periodic
// status refresh.

#include "gen/visualisation/component_visualisation_sdl2.h"

#include <cstdio>

#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/backend/visualisation.h"
#include "components/visualisation/elapsed_time_text.h"
#include "components/visualisation/state_icon.h"
#include "components/visualisation/widgets/cbutton.h"
#include "components/visualisation/widgets/cicount.h"
#include "components/visualisation/widgets/clabel.h"
#include "components/visualisation/widgets/cseparateline.h"
#include "components/visualisation/widgets/ctree_view.h"
#include "framework/node.h"

namespace IoT_Velmora_NMS {

namespace {

constexpr int textRowHeight = 15;
// Row 0 starts at y 3 and row 2 at y 33.
int textRowY(int row) { return textRowHeight * row + 3; }

uint32_t black(VisRenderRegion* region) { return region->mapRGB(0, 0, 0); }

} // namespace

typedef Component__Visualisation_sdl2 Vis;

// ---- geometry ----

void Component__Visualisation_sdl2::computeLayout()
{
    // All four are reset first, so a part that the display mode leaves out does not keep an area
    // from an earlier layout.
    treeArea_ = Area();
    generalArea_ = Area();
    statusArea_ = Area();
    lcdArea_ = Area();
    if (display_object_ != 1) {
        treeArea_ = Area{6, 3, 250, 600};
        // Cluster 0 is the one displayed until the tree selects something else.
        displayedCluster_ = 0;
        treeView_.reset();
        treeSeparator_.reset();
        // The panels stand in a column to the right of the tree: x is 6 + 250 = 256, and the
        // status panel begins where this one ends, at 3 + 300 = 303.
        generalArea_ = Area{treeArea_.x + treeArea_.width, 3, 200, 300};
        statusArea_ = Area{256, 303, 200, 400};
    }
    // Beside the panels the LCD starts at x 6 + 250 + 200 = 456.
    if (display_object_ != 2) {
        // LCD alone: the window is exactly the LCD.
        if (display_object_ == 1)
            lcdArea_ = Area{0, 0, static_cast<int>(lcdWidth_), static_cast<int>(lcdHeight_)};
        else
            lcdArea_ = Area{treeArea_.x + treeArea_.width + generalArea_.width, 3, static_cast<int>(lcdWidth_),
                            static_cast<int>(lcdHeight_)};
    }
    computeWindowSize();
}

// Kept apart from computeLayout because reconfigureWindow needs new sizes without moving the
// panels or resetting the displayed cluster.
void Component__Visualisation_sdl2::computeWindowSize()
{
    // Takes over an LCD size that changed after the layout was computed; the LCD's position stays
    // as it was.
    if (display_object_ != 2) {
        lcdArea_.width = static_cast<int>(lcdWidth_);
        lcdArea_.height = static_cast<int>(lcdHeight_);
    }
    if (display_object_ == 1) {
        windowWidth_ = static_cast<int>(lcdWidth_);
        windowHeight_ = static_cast<int>(lcdHeight_);
        return;
    }
    // The panels need 456 pixels; with an LCD 800 wide the window becomes 1256. The height comes
    // from the tree, 3 + 600 = 603.
    windowWidth_ = treeArea_.x + treeArea_.width + generalArea_.width;
    if (display_object_ == 0)
        windowWidth_ += static_cast<int>(lcdWidth_);
    windowHeight_ = treeArea_.y + treeArea_.height;
}

// The table holds the addresses of the region members, so the loop writes each new region straight
// into its member.
void Component__Visualisation_sdl2::createRegions()
{
    struct Row {
        VisRenderRegion** region;
        const Area* area;
        const char* name;
        bool present;
    };
    const Row rows[] = {
        {&treeRegion_, &treeArea_, "render_csstreeview", display_object_ != 1},
        {&generalRegion_, &generalArea_, "render_generalpanel", display_object_ != 1},
        {&statusRegion_, &statusArea_, "render_clusterstatus", display_object_ != 1},
        {&lcdRegion_, &lcdArea_, "render_lcd", display_object_ != 2},
    };
    for (const Row& row : rows) {
        // Members of parts that are not present are left untouched.
        if (!row.present)
            continue;
        VisRenderRegion* region = backEnd_->createRenderRegion();
        *row.region = region;
        // The null has already been stored in the member by now, which is what lets
        // reconfigureWindow skip this region or leave the panels unbuilt.
        if (region == nullptr)
            continue;
        region->setVisible(true);
        region->setArea(row.area->x, row.area->y, row.area->width, row.area->height);
        // Mouse handling depends on the region in an event, so each region is made known to the
        // recorder under a fixed name.
        ports_.recorder_control.registerVisRegion(region, row.name);
    }
}

// Brings the window, the regions and then the panel contents to the current LCD size. It uses
// backEnd_ unchecked, and handleEvents calls it only with an active window.
void Component__Visualisation_sdl2::reconfigureWindow()
{
    if (diagnostics_ >= 1)
        messagef(Info, "%s::reconfigureWindow( width=%u, height=%u)", ke::getRelativeHierarchicalName(*this).c_str(),
                 lcdWidth_, lcdHeight_);
    layoutChanged_ = false;
    computeWindowSize();
    backEnd_->configureWindow(windowWidth_, windowHeight_, 24);
    const std::pair<VisRenderRegion*, const Area*> regions[] = {
        {treeRegion_, &treeArea_}, {generalRegion_, &generalArea_}, {statusRegion_, &statusArea_}, {lcdRegion_, &lcdArea_}};
    // Regions that are missing in this display mode, or could not be created, are passed over.
    for (const auto& r : regions)
        if (r.first != nullptr)
            r.first->setArea(r.second->x, r.second->y, r.second->width, r.second->height);
    // The panels are drawn only after the window and the areas are set, and only if all three
    // regions exist, since the build methods use them without a test.
    if (display_object_ != 1 && treeRegion_ != nullptr && generalRegion_ != nullptr && statusRegion_ != nullptr) {
        buildTreeView();
        buildGeneralPanel();
        buildClusterStatus();
    }
}

// ---- the tree ----

void Component__Visualisation_sdl2::buildTreeView()
{
    // The old tree view is destroyed before its successor is constructed, so the two never share
    // the region.
    treeView_.reset();
    treeView_.reset(new CTreeView(treeRegion_, platform_name_.c_str(), 6, 3, 250, 600));
    rootLabel_ = treeView_->getRootLabel();
    // These pointers were obtained from the previous tree view. Clearing the whole tables keeps
    // stale ones from being matched by a later click, even for entries the loops below do not
    // fill.
    for (auto& row : coreTreeLabels_)
        for (Clabel*& l : row)
            l = nullptr;
    for (unsigned i = 0; i < 16; ++i)
        clusterLabels_[i] = nullptr;
    for (unsigned i = 0; i < clusterCount_; ++i) {
        // A heterogeneous platform shows the bare cluster name; otherwise the index goes in front,
        // as in "Cluster1: " followed by the name.
        const std::string text =
            is_heterogeneous_cluster_ ? clusterNames_[i] : "Cluster" + std::to_string(i) + ": " + clusterNames_[i];
        clusterLabels_[i] = treeView_->createChildLabel(rootLabel_, text.c_str());
    }
    for (unsigned i = 0; i < clusterCount_; ++i) {
        for (unsigned j = 0; j < coresPerCluster_[i]; ++j) {
            // Without heterogeneous clusters the numbers restart at Core0 in each cluster.
            // Otherwise, with 4 cores in cluster 0, the first core of cluster 1 is Core4.
            const unsigned number = is_heterogeneous_cluster_ && i > 0 ? j + i * coresPerCluster_[i - 1] : j;
            const std::string text = "Core" + std::to_string(number);
            coreTreeLabels_[i][j] = treeView_->createChildLabel(clusterLabels_[i], text.c_str());
        }
    }
    redrawTreeView();
}

// The order matters: the background is cleared, the rows are drawn, and the separator comes last
// so that the rows cannot cover it. It needs a tree view to exist.
void Component__Visualisation_sdl2::redrawTreeView()
{
    clearTreeView();
    treeView_->redraw();
    treeSeparator_.reset(new Cseparateline(treeRegion_, 248, 0, 2, 600));
    treeSeparator_->redraw();
}

void Component__Visualisation_sdl2::clearTreeView()
{
    treeRegion_->fillRect(black(treeRegion_), treeArea_.x, treeArea_.y, treeArea_.width, treeArea_.height);
}

// ---- the general panel ----

void Component__Visualisation_sdl2::buildGeneralPanel()
{
    VisRenderRegion* r = generalRegion_;
    const int width = generalArea_.width;
    r->fillRect(black(r), 0, 0, width, generalArea_.height);
    // The number of text rows taken at the top. With the reset row the grab label sits at y 33,
    // without it at y 18, and everything below moves along.
    const int b = display_poreset_button_ ? 2 : 1;
    rateLabel_.reset(new Clabel(r, 14, 6, 3));
    rateButton_.reset(new Cbutton(r, width - 30, 3, 11, 11, false, 0));
    // Both stay null when the button is not wanted; the mouse handlers and the code below test for
    // that.
    resetLabel_.reset();
    resetButton_.reset();
    if (display_poreset_button_) {
        resetLabel_.reset(new Clabel(r, "Power-On Reset", 6, 18));
        resetButton_.reset(new Cbutton(r, width - 30, 18, 11, 11, false, 0));
    }
    grabLabel_.reset(new Clabel(r, 14, 6, textRowY(b)));
    // Six pixels for each character plus six spare: 90 here and 114 for the 18 characters of the
    // hint.
    grabLabel_->setWidth(6 * 14 + 6);
    grabHint_.reset(new Clabel(r, "  LeftCtrl+LeftAlt", 6, textRowY(b + 1)));
    grabHint_->setWidth(6 * 18 + 6);
    timeCaption_.reset(new Clabel(r, 12, 6, textRowY(b + 2)));
    // Starts after the 12 caption characters and a gap of two, at x 84.
    timeValue_.reset(new Clabel(r, 10, (12 + 2) * 6, textRowY(b + 2)));
    temperatureCaption_.reset(new Clabel(r, "System temperature:", 6, textRowY(b + 3)));
    temperatureValue_.reset(new Clabel(r, 6, (19 + 2) * 6, textRowY(b + 3)));
    // layout returns the row at which the next block can start, so the second processor follows
    // the first whatever height that one took.
    const int next = scpState_.layout(r, b + 6, stateIconTable_);
    if (num_cps_ > 1)
        mcpState_.layout(r, next, stateIconTable_);
    generalSeparator_.reset(new Cseparateline(r, width - 3, 0, 2, generalArea_.height));
    generalSeparator_->redraw();
    // Runs once the labels exist, since several were created with a size only and get their text
    // here.
    updateLabels();
    rateButton_->setState(rateLimitOn_);
    if (resetButton_)
        resetButton_->setState(resetHeld_);
    updateTimeAndTemperature(hostTicks());
}

// Rewrites the texts that depend on the toggles, so it has to follow each change of a toggle flag.
void Component__Visualisation_sdl2::updateLabels()
{
    scpState_.refresh(scpShowTotals_);
    if (num_cps_ > 1)
        mcpState_.refresh(mcpShowTotals_);
    // The general panel may not be built yet. timeCaption_ is created after the rate and grab
    // labels, so when it exists they do too.
    if (!timeCaption_)
        return;
    timeCaption_->setLabel(showRunTime_ ? "Total Time: " : "Perf Index:");
    rateLabel_->setLabel(rateLimitOn_ ? "Rate Limit  ON" : "Rate Limit OFF");
    grabLabel_->setLabel(mouseGrabbed_ ? "Release mouse:" : "Grab mouse:");
    grabLabel_->setWidth(90);
    grabHint_->setWidth(114);
}

// Also called directly by buildGeneralPanel, so a rebuilt panel shows values without waiting for a
// refresh.
void Component__Visualisation_sdl2::updateTimeAndTemperature(uint32_t now)
{
    scpState_.redraw_values(scpShowTotals_);
    if (num_cps_ > 1)
        mcpState_.redraw_values(mcpShowTotals_);
    if (!timeValue_)
        return;
    char text[29];
    // timeBase_ is moved forward by refreshStatus over idle intervals, so this difference leaves
    // them out.
    if (showRunTime_)
        formatElapsedTime(text, sizeof text, now - timeBase_);
    else
        std::snprintf(text, sizeof text, "%01.2f", static_cast<double>(perfIndex_));
    timeValue_->setLabel(text);
    drawTemperature();
}

void Component__Visualisation_sdl2::drawTemperature()
{
    uint32_t sum = 0;
    for (uint32_t t : temperatures_)
        sum += t;
    // No cluster: nothing to average.
    const unsigned long average = clusterCount_ != 0 ? sum / clusterCount_ : 0;
    char text[29];
    std::snprintf(text, sizeof text, "%lu", average);
    temperatureValue_->setLabel(text);
    // The label is now up to date, so drawMarkedLabels need not draw it again.
    temperatureMarked_ = false;
}

// ---- the cluster status ----

void Component__Visualisation_sdl2::createStateIcons()
{
    for (unsigned i = 0; i < stateIconCount; ++i) {
        const StateIconRow& row = stateIconRows[i];
        // Colours are mapped through the general region, which must therefore exist before the
        // icons are made.
        const uint32_t colour = generalRegion_->mapRGB(row.red, row.green, row.blue);
        stateIcons_[i].reset(
            new StateIcon(backEnd_.get(), stateIconSize, stateIconSize, colour, black(generalRegion_), row.rows));
        // The table only refers to bitmaps; the StateIcon objects in stateIcons_ have to live as
        // long as the table is used.
        stateIconTable_[i] = stateIcons_[i]->bitmap();
    }
    stateIconsCreated_ = true;
}

void Component__Visualisation_sdl2::buildClusterStatus()
{
    // The icons are made once and reused whenever the panels are built again.
    if (!stateIconsCreated_)
        createStateIcons();
    VisRenderRegion* r = statusRegion_;
    const int width = statusArea_.width;
    const int height = statusArea_.height;
    statusHorizontal_.reset(new Cseparateline(r, 0, 0, width - 5, 2));
    statusVertical_.reset(new Cseparateline(r, width - 3, 0, 2, height));
    statusHorizontal_->redraw();
    statusVertical_->redraw();
    // Every cluster is laid out from the same row 2, as only one is displayed at a time. The fill
    // below wipes what this drew, and refreshStatus draws the displayed cluster.
    for (unsigned n = 0; n < clusterCount_; ++n)
        if (clusters_[n].numCores != 0)
            clusters_[n].layout(r, 2, stateIconTable_);
    r->fillRect(black(r), 6, 6, width - 6, height - 6);
    statusHorizontal_->redraw();
    statusVertical_->redraw();
}

// The fill begins at (6, 6), so it misses the horizontal line at the top but covers the vertical
// one near the right edge, which is why only that one is drawn again.
void Component__Visualisation_sdl2::clearClusterStatus()
{
    statusRegion_->fillRect(black(statusRegion_), 6, 6, statusArea_.width - 6, statusArea_.height - 6);
    statusVertical_->redraw();
}

// ---- the refresh ----

void Component__Visualisation_sdl2::refreshStatus(bool force)
{
    // Nothing to refresh with the LCD alone, or before the general panel has been built.
    if (display_object_ == 1 || !timeValue_)
        return;
    ++refreshCounter_;
    // An unforced refresh needs both the fourth call and 500 ticks since the last one. The counter
    // restarts even if the ticks fall short, so the clock is next read four calls later.
    if (refreshCounter_ < 4 && !force)
        return;
    refreshCounter_ = 0;
    const uint32_t now = hostTicks();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
    // is 512.
    const uint32_t interval = now - lastRefreshTick_;
    if (interval < 500 && !force)
        return;
    bool activity = false;
    const bool shown = displayedCluster_ >= 0 && static_cast<unsigned>(displayedCluster_) < clusterCount_;
    if (shown) {
        ClusterState& s = clusters_[displayedCluster_];
        InstructionCount_03* ticks = clusterTicks(static_cast<unsigned>(displayedCluster_));
        uint64_t sum = 0;
        for (unsigned i = 0; i < s.numCores; ++i) {
            // A core without a bound counter adds nothing to the sum and keeps its last shown
            // count and state.
            if (ticks[i].getValue.isUnbound())
                continue;
            const uint64_t count = ticks[i].getValue();
            // A core model that reports no run state keeps the last one shown.
            if (!ticks[i].getRunState.isUnbound())
                s.coreStates[i] = ticks[i].getRunState();
            sum += count;
            if (s.coreCounts[i])
                s.coreCounts[i]->setCount(count);
        }
        s.delta = sum - s.previousTotal;
        s.previousTotal = sum;
        // Scaled to a second: 2000000 instructions in 500 ticks give 4000000. Two forced refreshes
        // in the same tick give interval 0; the old rate then stays and no division by zero
        // occurs.
        if (interval != 0)
            s.rate = s.delta * 1000u / interval;
        s.active = s.delta != 0;
        activity = s.active;
    }
    const std::pair<InstructionCount_03*, ClusterState*> processors[] = {{&ports_.scp_ticks, &scpState_},
                                                                         {&ports_.mcp_ticks, &mcpState_}};
    // The same bookkeeping for the two single processors, each with one counter and its state in
    // slot 0.
    for (const auto& p : processors) {
        if (p.first->getValue.isUnbound())
            continue;
        ClusterState& s = *p.second;
        const uint64_t count = p.first->getValue();
        if (!p.first->getRunState.isUnbound())
            s.coreStates[0] = p.first->getRunState();
        s.delta = count - s.previousTotal;
        s.previousTotal = count;
        if (interval != 0)
            s.rate = s.delta * 1000u / interval;
        s.active = s.delta != 0;
        activity = activity || s.active;
    }
    // Simulated time over host time since the last refresh: 250 ms simulated in 500 ms gives 0.50.
    // With no host time recorded the previous index stays.
    if (hostMs_ != 0)
        perfIndex_ = static_cast<float>(simulatedMs_) / static_cast<float>(hostMs_);
    hostMs_ = 0;
    simulatedMs_ = 0;
    if (!activity) {
        // Moves the base by the idle time so the total stands still: base 1000, last refresh 5000
        // and now 5500 give base 1500, and the elapsed time remains 4000.
        timeBase_ += interval;
        perfIndex_ = 0;
    }
    lastRefreshTick_ = now;
    // Comes after the base and the index have been settled, because it prints one of them.
    updateTimeAndTemperature(now);
    if (shown) {
        ClusterState& s = clusters_[displayedCluster_];
        s.refresh(showTotals_[displayedCluster_]);
        s.redraw_values(showTotals_[displayedCluster_]);
        s.updateFrequencyLabel();
    }
}

// ---- value inputs: stored now, drawn by the next update ----

void Component__Visualisation_sdl2::setClusterFrequency(int index, uint32_t value)
{
    // A negative index becomes a very large unsigned number, so the one comparison with
    // clusterCount_ rejects it too.
    const unsigned n = static_cast<unsigned>(index);
    if (!isActive() || n >= clusterCount_ || !clusters_[n].laidOut)
        return;
    clusters_[n].frequency = value;
    // A cluster that is not displayed only stores the value; its label is brought up to date by
    // refreshStatus once it is selected.
    if (index == displayedCluster_)
        markedFrequencies_ |= 1u << n;
}

void Component__Visualisation_sdl2::setCoreFrequency(int index, uint32_t value)
{
    // The index counts 16 slots per cluster whatever the real number of cores: 35 is core 3 of
    // cluster 2.
    const unsigned k = static_cast<unsigned>(index) / 16u;
    const unsigned i = static_cast<unsigned>(index) % 16u;
    if (!isActive() || !clusters_[k].laidOut)
        return;
    clusters_[k].coreFrequencies[i] = value;
    // One bit per cluster is enough, since the whole frequency label is updated at once.
    if (static_cast<int>(k) == displayedCluster_)
        markedFrequencies_ |= 1u << k;
}

void Component__Visualisation_sdl2::setSCPFrequency(uint32_t value)
{
    if (!isActive() || !scpState_.laidOut)
        return;
    scpState_.frequency = value;
    // Bits 0 to 15 belong to the clusters, so the two processors use bits 16 and 17.
    markedFrequencies_ |= 1u << 16;
}

void Component__Visualisation_sdl2::setMCPFrequency(uint32_t value)
{
    // The second processor counts as present only if its tick port is bound.
    if (!isActive() || ports_.mcp_ticks.getValue.isUnbound() || !mcpState_.laidOut)
        return;
    mcpState_.frequency = value;
    markedFrequencies_ |= 1u << 17;
}

void Component__Visualisation_sdl2::setSysTemperature(int index, uint32_t value)
{
    if (static_cast<unsigned>(index) >= clusterCount_)
        return;
    temperatures_[index] = value;
    // The value is stored even without a window, but a redraw is requested only when there is one.
    temperatureMarked_ = isActive();
}

// Draws what the setters marked since the last call, so several changes to one value cost a single
// redraw.
void Component__Visualisation_sdl2::drawMarkedLabels()
{
    for (unsigned n = 0; n < 16; ++n)
        if ((markedFrequencies_ & (1u << n)) != 0)
            clusters_[n].updateFrequencyLabel();
    if ((markedFrequencies_ & (1u << 16)) != 0)
        scpState_.updateFrequencyLabel();
    if ((markedFrequencies_ & (1u << 17)) != 0)
        mcpState_.updateFrequencyLabel();
    markedFrequencies_ = 0;
    // The label is missing until the general panel is built; the mark then stays set for a later
    // call.
    if (temperatureMarked_ && temperatureValue_)
        drawTemperature();
}

} // namespace IoT_Velmora_NMS
