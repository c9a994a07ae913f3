/*
 * Lays out and redraws the panel of one cluster: name, instruction total, frequency, and a label,
 * state display and counter per core. init() discards the widgets and clears the counters, and
 * layout() must then build new widgets before refresh(), redraw_values() or scroll() do anything.
 * The laidOut flag carries that order between them. Values are stored in the object's fields first
 * and reach the widgets when a redraw method copies them over.
 */
#include "components/visualisation/cluster_state.h"

#include <cstdio>

#include "components/visualisation/core_state_display.h"
#include "components/visualisation/widgets/cicount.h"
#include "components/visualisation/widgets/clabel.h"

namespace {

constexpr int charWidth = 6;
constexpr int counterDigits = 15;
constexpr int counterWidth = 132;
constexpr int hiddenY = 2000;

} // namespace

// Whole megahertz, rounded down: 1999999 gives "1MHz". The largest uint32_t gives "4294MHz", which
// fits the buffer.
std::string frequencyText(uint32_t hertz)
{
    char buffer[11];
    std::snprintf(buffer, sizeof buffer, "%luMHz", static_cast<unsigned long>(hertz / 1000000u));
    return buffer;
}

ClusterState::ClusterState() { reset(); }

ClusterState::~ClusterState() = default;

void ClusterState::init(int index_, unsigned numCores_, const std::string& name_, int diagnostics_, bool plainName)
{
    index = index_;
    name = numCores_ == 0 || plainName ? name_ : "Cluster" + std::to_string(index_) + ": " + name_;
    // Clamped because this count bounds the loops over the per-core arrays, which forgetWidgets()
    // walks up to maxCores.
    numCores = numCores_ > maxCores ? maxCores : numCores_;
    diagnostics = diagnostics_;
    frequency = 0;
    if (diagnostics == 4)
        std::printf("ClusterState::init(index=%d, name=%s, num_cores=%u)\n", index, name.c_str(), numCores);
    forgetWidgets();
    reset();
}

void ClusterState::forgetWidgets()
{
    nameLabel.reset();
    toggleLabel.reset();
    totalCount.reset();
    freqCaption.reset();
    freqValue.reset();
    for (unsigned i = 0; i < maxCores; ++i) {
        coreLabels[i].reset();
        coreCounts[i].reset();
        coreDisplays[i].reset();
    }
    laidOut = false;
}

void ClusterState::reset()
{
    previousTotal = 0;
    delta = 0;
    rate = 0;
    active = false;
    for (uint32_t& s : coreStates)
        s = 0;
    // Per-core frequencies are zeroed on the first reset only; later resets, including the one in
    // init(), keep the last values.
    if (!coreFrequenciesMade_) {
        for (uint32_t& f : coreFrequencies)
            f = 0;
        coreFrequenciesMade_ = true;
    }
    firstCoreY = 0;
    firstShownCore = 0;
}

// Rows are 16 pixels high and each core takes two, one for label and state, one for its counter.
// With row 1 and two cores, the name is at y 1, the cores at y 65 and 97, and the result is 9, the
// row from which a following panel can continue. A cluster without cores takes no space and
// returns 0.
int ClusterState::layout(VisRenderRegion* region, int row, VisBitmap* const* icons)
{
    if (numCores == 0)
        return 0;
    forgetWidgets();
    const int y0 = 16 * row;
    nameLabel.reset(new Clabel(region, name.c_str(), 6, y0 - 15));
    nameLabel->setWidth(charWidth * static_cast<int>(name.size()) + 6);
    toggleLabel.reset(new Clabel(region, 12, 18, y0 + 1));
    toggleLabel->setWidth(78);
    totalCount.reset(new Cicount(region, 6, y0 + 17, counterDigits));
    totalCount->setWidth(counterWidth);
    totalCount->setRightJustify();
    freqCaption.reset(new Clabel(region, "Freq. ", 18, y0 + 33));
    freqValue.reset(new Clabel(region, 12, 66, y0 + 33));
    freqValue->setLabel(frequencyText(frequency).c_str());
    firstShownCore = 0;
    rowX = 6;
    for (unsigned i = 0; i < numCores; ++i) {
        const int q = row + 3 + 2 * static_cast<int>(i);
        const int y = 16 * q + 1;
        const std::string text = "Core " + std::to_string(i);
        coreLabels[i].reset(new Clabel(region, text.c_str(), 18, y));
        coreLabels[i]->setWidth(114);
        coreDisplays[i].reset(new CoreStateDisplay(region, 78, y - 5, icons, perCoreClock, diagnostics));
        if (coreDisplays[i]->getLabel() != nullptr)
            coreDisplays[i]->getLabel()->setLabel(frequencyText(frequency).c_str());
        coreCounts[i].reset(new Cicount(region, 6, y + 16, counterDigits));
        coreCounts[i]->setWidth(counterWidth);
        coreCounts[i]->setRightJustify();
    }
    firstCoreY = coreLabels[0]->getY();
    // Kept as the fixed origin for scroll(), so repeated scrolling does not accumulate offsets.
    layoutCoreY_ = firstCoreY;
    laidOut = true;
    return row + 3 + 2 * static_cast<int>(numCores) + 1;
}

void ClusterState::refresh(bool showTotals)
{
    if (!laidOut)
        return;
    nameLabel->setLabel(name.c_str());
    toggleLabel->setLabel(showTotals ? "Total Instr:" : "Instr / sec:");
    if (numCores == 1) {
        coreDisplays[0]->renderCore();
        return;
    }
    freqCaption->redraw();
    for (unsigned i = 0; i < numCores; ++i) {
        if (!isShown(i))
            continue;
        coreLabels[i]->redraw();
        coreDisplays[i]->renderCore();
        coreCounts[i]->redraw();
    }
}

void ClusterState::redraw_values(bool showTotals)
{
    if (diagnostics == 4)
        std::printf("ClusterState::redraw_values(disp_totals=%d)  Cluster: %s\n", showTotals ? 1 : 0, name.c_str());
    if (!laidOut)
        return;
    // Shows either the running total or the rate, matching the caption that refresh() picks from
    // the same flag.
    totalCount->setCount(showTotals ? previousTotal : rate);
    for (unsigned i = 0; i < numCores; ++i) {
        if (!isShown(i))
            continue;
        coreDisplays[i]->setCoreState(coreStates[i]);
        coreDisplays[i]->renderCore();
        if (perCoreClock && coreDisplays[i]->getLabel() != nullptr)
            coreDisplays[i]->getLabel()->setLabel(frequencyText(coreFrequencies[i]).c_str());
    }
}

void ClusterState::scroll()
{
    if (!laidOut || numCores <= shownCores || numCores - firstShownCore < shownCores - 1)
        return;
    // Counters of cores scrolled off the top are parked at hiddenY.
    for (unsigned i = 0; i < firstShownCore; ++i) {
        coreCounts[i]->setY(hiddenY);
        coreCounts[i]->redraw();
    }
    const int y0 = layoutCoreY_;
    // The first shown core moves to the original top position and the rest follow 32 pixels apart,
    // the two-row step of layout(). With firstShownCore 2, core 2 lands at layoutCoreY_ and core 3
    // at layoutCoreY_ + 32.
    for (unsigned k = 0; firstShownCore + k < numCores; ++k) {
        const unsigned i = firstShownCore + k;
        Clabel& label = *coreLabels[i];
        label.setX(rowX + 12);
        label.setY(y0 + 32 * static_cast<int>(k));
        coreDisplays[i]->moveTo(label.getX() + 60, label.getY() - 5);
        if (coreDisplays[i]->getLabel() != nullptr)
            coreDisplays[i]->getLabel()->setLabel(frequencyText(frequency).c_str());
        coreCounts[i]->setX(rowX);
        coreCounts[i]->setY(label.getY() + 16);
        label.redraw();
        coreCounts[i]->redraw();
    }
}

void ClusterState::updateFrequencyLabel()
{
    // The label exists only after layout(); until then the stored frequency waits and layout()
    // displays it.
    if (freqValue)
        freqValue->setLabel(frequencyText(frequency).c_str());
}
