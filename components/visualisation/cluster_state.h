#pragma once
// What the dashboard shows of one processor cluster (or one control
// processor): its name, the total or rate of its instruction counts, its
// frequency and, per core, a counter and a run-state icon. Only the
// displayed cluster is read and drawn; at most 7 core rows are shown and
// the rest are reached by scrolling.

#include <cstdint>
#include <memory>
#include <string>

class Cicount;
class Clabel;
class CoreStateDisplay;
class VisBitmap;
class VisRenderRegion;

// "%luMHz" of a frequency in Hz, in at most 10 characters.
std::string frequencyText(uint32_t hertz);

class ClusterState {
public:
    static constexpr unsigned maxCores = 16;
    static constexpr unsigned shownCores = 7;

    ClusterState();
    ~ClusterState();
    ClusterState(const ClusterState&) = delete;
    ClusterState& operator=(const ClusterState&) = delete;

    // The name gets the "Cluster<index>: " prefix unless numCores is 0 or
    // plainName is set.
    void init(int index, unsigned numCores, const std::string& name, int diagnostics, bool plainName);
    // Creates the widgets from text row `row` on; answers the next free row
    // (0 and nothing created without cores).
    int layout(VisRenderRegion* region, int row, VisBitmap* const* icons);
    void refresh(bool showTotals);
    void redraw_values(bool showTotals);
    void reset();
    // Re-places the shown core rows after firstShownCore changed.
    void scroll();
    void updateFrequencyLabel();
    // Drops every widget (the region goes away).
    void forgetWidgets();

    int index = 0;
    std::string name;
    unsigned numCores = 0;
    std::unique_ptr<Clabel> nameLabel;
    std::unique_ptr<Clabel> toggleLabel;
    std::unique_ptr<Cicount> totalCount;
    std::unique_ptr<Clabel> coreLabels[maxCores];
    std::unique_ptr<Cicount> coreCounts[maxCores];
    std::unique_ptr<Clabel> freqCaption;
    std::unique_ptr<Clabel> freqValue;
    std::unique_ptr<CoreStateDisplay> coreDisplays[maxCores];
    uint32_t coreStates[maxCores] = {};
    uint64_t previousTotal = 0;
    uint64_t delta = 0;
    uint64_t rate = 0;
    bool active = false;
    int diagnostics = 0;
    uint32_t frequency = 0;
    uint32_t coreFrequencies[maxCores] = {};
    bool laidOut = false;
    bool perCoreClock = false;
    int firstCoreY = 0;
    unsigned firstShownCore = 0;
    int rowX = 6;

private:
    bool isShown(unsigned core) const
    {
        return core < numCores && core >= firstShownCore && core <= firstShownCore + shownCores - 1;
    }
    bool coreFrequenciesMade_ = false;
    // Core 0's label y in the layout: scrolling places rows from there.
    int layoutCoreY_ = 0;
};
