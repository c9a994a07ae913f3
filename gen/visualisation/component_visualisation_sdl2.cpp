#include "gen/visualisation/component_visualisation_sdl2.h"

#include "components/clocks/scheduler_component_factory0.h"
#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/backend/visualisation.h"
#include "components/visualisation/dashboard_hooks.h"
#include "components/visualisation/dashboard_host_clock.h"
#include "components/visualisation/gui_poll_factory.h"
#include "components/visualisation/state_icon.h"
#include "components/visualisation/widgets/cbutton.h"
#include "components/visualisation/widgets/clabel.h"
#include "components/visualisation/widgets/cseparateline.h"
#include "components/visualisation/widgets/ctree_view.h"
#include "framework/node.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/visualisation/component_vis_event_recorder.h"

#include <new>

namespace IoT_Velmora_NMS {

namespace {

constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

const char kDescription[] = "Display window using the SDL2 visualisation library.";

const ke::FilterRow ParameterFilter_idler_of_GUIPoll_to_Visualisation_sdl2[] = {
    // The idler reads it as an unsigned number kept in 32 bits (-1 is the
    // longest period).
    {"delay_ms", 0x100000CE, eslapi::TUVO_PARAM_INT,
     "Determines the period, in milliseconds of real time, between gui_callback() calls.", fullMin, fullMax, 50,
     "50", false},
    {"has_gui", 0x900000CF, eslapi::TUVO_PARAM_BOOL, "Set to false if GUI is disabled.", fullMin, fullMax, 1, "true",
     false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

// has_gui is always the inverse of disable_visualisation.
const ke::ChildValue idlerWithGUI[] = {ke::filterDefault("delay_ms"), ke::fixedBool("has_gui", true),
                                       ke::endOfValues()};
const ke::ChildValue idlerWithoutGUI[] = {ke::filterDefault("delay_ms"), ke::fixedBool("has_gui", false),
                                          ke::endOfValues()};

ke::ComponentFactory* idlerFactory() { return GUIPollFactory::create(); }

} // namespace

typedef Component__Visualisation_sdl2 Vis;

#define CLUSTER_NAME_ROW(n, id)                                                                                    \
    {id, "cluster" #n "_name", ke::ParameterMember{ke::ParameterKind::String, &ke::elementAddress<&Vis::cluster_name_, n>}, \
     "Cluster" #n " name", 0, "Cluster" #n " name", fullMin, fullMax, false, false}

const ke::DebugParameterRow Component__Visualisation_sdl2::parameterRows[] = {
    {0x100000B8, "trap_key", ke::parameterMember<&Vis::trap_key_>(),
     "Trap key that works with left Ctrl to toggle mouse display.", 74, "74", fullMin, fullMax, false, false, true},
    {0x100000B9, "rate_limit-enable", ke::parameterMember<&Vis::rate_limit_enable_>(), "Rate limit simulation.", 0,
     "false", fullMin, fullMax, false, false},
    {0x10000001, "disable_visualisation", ke::parameterMember<&Vis::disable_visualisation_>(),
     "Enable/disable visualisation", 0, "false", fullMin, fullMax, false, false},
    {0x100000BA, "window_title", ke::parameterMember<&Vis::window_title_>(),
     "Window title(%cpu% will be replaced by css_spec)", 0, "Zolvar Models - %cpu%", fullMin, fullMax, false, false},
    {0x10000003, "css_spec", ke::parameterMember<&Vis::css_spec_>(), "Platform specification displayed in window title",
     0, "Brelvany mid", fullMin, fullMax, false, false},
    CLUSTER_NAME_ROW(0, 0x10000002),
    CLUSTER_NAME_ROW(1, 0x100000BB),
    CLUSTER_NAME_ROW(2, 0x100000BC),
    CLUSTER_NAME_ROW(3, 0x100000BD),
    CLUSTER_NAME_ROW(4, 0x100000BE),
    CLUSTER_NAME_ROW(5, 0x100000BF),
    CLUSTER_NAME_ROW(6, 0x100000C0),
    CLUSTER_NAME_ROW(7, 0x100000C1),
    CLUSTER_NAME_ROW(8, 0x100000C2),
    CLUSTER_NAME_ROW(9, 0x100000C3),
    CLUSTER_NAME_ROW(10, 0x100000C4),
    CLUSTER_NAME_ROW(11, 0x100000C5),
    CLUSTER_NAME_ROW(12, 0x100000C6),
    CLUSTER_NAME_ROW(13, 0x100000C7),
    CLUSTER_NAME_ROW(14, 0x100000C8),
    CLUSTER_NAME_ROW(15, 0x100000C9),
    {0x10000005, "display_poreset_button", ke::parameterMember<&Vis::display_poreset_button_>(),
     "Display power-on reset button", 0, "false", fullMin, fullMax, false, false},
    {0x10000000, "diagnostics", ke::parameterMember<&Vis::diagnostics_>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x10000009, "scp_name", ke::parameterMember<&Vis::scp_name_>(), "SCP name", 0, "SCP: Pravis-P7", fullMin, fullMax,
     false, false},
    {0x10000006, "mcp_name", ke::parameterMember<&Vis::mcp_name_>(), "MCP name", 0, "MCP: Pravis-P7", fullMin, fullMax,
     false, false},
    {0x10000007, "num_cps", ke::parameterMember<&Vis::num_cps_>(), "Number of Control Processors", 1, "0x1", fullMin,
     fullMax, false, false, true},
    {0x10000004, "display_object", ke::parameterMember<&Vis::display_object_>(),
     "Display objects: LCD only (1), status only (2), or both (0)", 0, "0", 0, 2, false, false},
    {0x100000CA, "platform_name", ke::parameterMember<&Vis::platform_name_>(), "Platform Name", 0,
     "Application Processors", fullMin, fullMax, false, false},
    {0x10000008, "per_core_clock", ke::parameterMember<&Vis::per_core_clock_>(), "Per-core clock connection", 0,
     "false", fullMin, fullMax, false, false},
    {0x100000CB, "is_heterogeneous_cluster", ke::parameterMember<&Vis::is_heterogeneous_cluster_>(),
     "Is Heterogeneous cluster", 0, "false", fullMin, fullMax, false, false},
    {0x100000CC, "lcd_width_param", ke::parameterMember<&Vis::lcd_width_param_>(), "LCD Width", 800, "800", 600, 3080,
     false, false},
    {0x100000CD, "lcd_height_param", ke::parameterMember<&Vis::lcd_height_param_>(), "LCD Height", 600, "600", 600,
     3080, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

#undef CLUSTER_NAME_ROW

const ke::DebugTable Component__Visualisation_sdl2::debugTable = {"Visualisation_sdl2", nullptr, parameterRows,
                                                                  nullptr};

const KelvorComponent::ChildEntry Component__Visualisation_sdl2::children[] = {
    {"idler", &idlerFactory, &ke::makeTableFilter<ParameterFilter_idler_of_GUIPoll_to_Visualisation_sdl2>,
     idlerWithGUI},
    {"timer", &ke::SchedulerComponentFactory0_new<ke::ClockTimer>, nullptr, nullptr},
    {"recorder", &VisEventRecorder_GetFactory, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const KelvorComponent::ChildEntry Component__Visualisation_sdl2::childrenWithoutGUI[] = {
    {"idler", &idlerFactory, &ke::makeTableFilter<ParameterFilter_idler_of_GUIPoll_to_Visualisation_sdl2>,
     idlerWithoutGUI},
    {"timer", &ke::SchedulerComponentFactory0_new<ke::ClockTimer>, nullptr, nullptr},
    {"recorder", &VisEventRecorder_GetFactory, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const KelvorComponent::Connection Component__Visualisation_sdl2::wiring[] = {
    {"idler.gui_callback", "gui_poll", 1},
    {"clock_50Hz", "timer.clk_in", 1},
    {"timer.timer_callback", "timer_callback", 1},
    {"recorder_control", "recorder.control", 1},
    {"cluster0_ticks[0]", "recorder.ticks", 1},
    {"timer_control", "timer.timer_control", 1},
    {nullptr, nullptr, 0},
};

Component__Visualisation_sdl2::Component__Visualisation_sdl2(const char* name, ke::SimulationContext* context,
                                                             const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable),
      internalPortTable_{{slavePort("timer_callback", ports_.timer_callback), slavePort("gui_poll", ports_.gui_poll),
                          masterPort("recorder_control", ports_.recorder_control),
                          masterPort("timer_control", ports_.timer_control), PortEntry()}},
      clock_(dashboardHooks().clock)
{
    setDebugAdaptorSettings(Component__Visualisation_sdl2_TUVO);
    takeParameterDescriptions(&Visualisation_sdl2_GetFactory);
    createChildren(params.getBoolDefault("disable_visualisation", false) ? childrenWithoutGUI : children);

    ports_.timer_callback.signal.bind<&Vis::rateLimiterSignal>(this);
    ports_.gui_poll.gui_callback.bind<&Vis::gui_callback>(this);
    ports_.recorder_control.processEvents.bind<&Vis::processEvents>(this);
    ports_.lcd.lock.bind<&Vis::lcdLock>(this);
    ports_.lcd.unlock.bind<&Vis::lcdUnlock>(this);
    ports_.lcd.update.bind<&Vis::lcdUpdate>(this);
    ports_.lcd.setPreferredLayout.bind<&Vis::lcdSetPreferredLayout>(this);
    ports_.scp_freq.setValue.bind<&Vis::setSCPFrequency>(this);
    ports_.mcp_freq.setValue.bind<&Vis::setMCPFrequency>(this);
    ValueState_03* coreFrequencies[16] = {
        ports_.c0_core_freq,  ports_.c1_core_freq,  ports_.c2_core_freq,  ports_.c3_core_freq,
        ports_.c4_core_freq,  ports_.c5_core_freq,  ports_.c6_core_freq,  ports_.c7_core_freq,
        ports_.c8_core_freq,  ports_.c9_core_freq,  ports_.c10_core_freq, ports_.c11_core_freq,
        ports_.c12_core_freq, ports_.c13_core_freq, ports_.c14_core_freq, ports_.c15_core_freq,
    };
    for (int n = 0; n < 16; ++n) {
        ports_.cluster_freq[n].setValue.bindWithIndex<&Vis::setClusterFrequency>(n, this);
        ports_.sys_temperature[n].setValue.bindWithIndex<&Vis::setSysTemperature>(n, this);
        for (int i = 0; i < 16; ++i)
            coreFrequencies[n][i].setValue.bindWithIndex<&Vis::setCoreFrequency>(n * 16 + i, this);
    }
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPortTable_.data());
    wirePorts(wiring);
    applyParameterValues();
    // A cluster name left out is empty (and then takes cluster 0's at init),
    // whatever its described default says.
    for (int n = 0; n < 16; ++n) {
        const std::string key = "cluster" + std::to_string(n) + "_name";
        const std::string value = params.getString(key, "");
        parameter_write_string_func(parameterIdFromName(key), &value);
    }
    lcdWidth_ = lcd_width_param_;
    lcdHeight_ = lcd_height_param_;
}

Component__Visualisation_sdl2::~Component__Visualisation_sdl2() { destroyWindowObjects(); }

InstructionCount_03* Component__Visualisation_sdl2::clusterTicks(unsigned cluster)
{
    InstructionCount_03* ticks[16] = {
        ports_.cluster0_ticks,  ports_.cluster1_ticks,  ports_.cluster2_ticks,  ports_.cluster3_ticks,
        ports_.cluster4_ticks,  ports_.cluster5_ticks,  ports_.cluster6_ticks,  ports_.cluster7_ticks,
        ports_.cluster8_ticks,  ports_.cluster9_ticks,  ports_.cluster10_ticks, ports_.cluster11_ticks,
        ports_.cluster12_ticks, ports_.cluster13_ticks, ports_.cluster14_ticks, ports_.cluster15_ticks,
    };
    return ticks[cluster];
}

uint32_t Component__Visualisation_sdl2::hostTicks() { return clock_->tickCount(); }

// ---- phases ----

void Component__Visualisation_sdl2::onInit()
{
    initChildren();
    clusterCount_ = 0;
    for (unsigned n = 0; n < 16; ++n)
        clusterNames_[n] = n == 0 || cluster_name_[n].empty() ? cluster_name_[0] : cluster_name_[n];
    for (unsigned n = 0; n < 16; ++n) {
        InstructionCount_03* ticks = clusterTicks(n);
        unsigned cores = 0;
        for (unsigned i = 0; i < 16; ++i)
            if (!ticks[i].getValue.isUnbound())
                ++cores;
        coresPerCluster_[n] = cores;
        if (cores == 0)
            continue;
        ClusterState& state = clusters_[n];
        state.init(static_cast<int>(n), cores, clusterNames_[n], static_cast<int>(diagnostics_),
                   is_heterogeneous_cluster_);
        if (!ports_.cluster_freq[n].getValue.isUnbound())
            state.frequency = ports_.cluster_freq[n].getValue();
        state.perCoreClock = per_core_clock_;
        ++clusterCount_;
    }
    for (std::unique_ptr<StateIcon>& icon : stateIcons_)
        icon.reset();
    for (VisBitmap*& bitmap : stateIconTable_)
        bitmap = nullptr;
    // The control processors' names are shown as given.
    scpState_.init(0, 1, scp_name_, static_cast<int>(diagnostics_), true);
    if (!ports_.scp_freq.getValue.isUnbound())
        scpState_.frequency = ports_.scp_freq.getValue();
    if (num_cps_ > 1) {
        mcpState_.init(0, 1, mcp_name_, static_cast<int>(diagnostics_), true);
        if (!ports_.mcp_freq.getValue.isUnbound())
            mcpState_.frequency = ports_.mcp_freq.getValue();
    }

    setupFailed_ = false;
    if (!setup())
        return;
    computeLayout();

    ctrlHeld_ = false;
    mouseGrabbed_ = false;
    const uint32_t now = hostTicks();
    timeBase_ = now;
    lastRefreshTick_ = now;
    lastRateTick_ = now;
    rateLimitOn_ = rate_limit_enable_;
    simulatedMs_ = 0;
    hostMs_ = 0;
    aheadMs_ = 0;
    refreshCounter_ = 0;
    perfIndex_ = 0;
    resetHeld_ = false;
    for (unsigned n = 0; n < 16; ++n)
        showTotals_[n] = n < clusterCount_;
    scpShowTotals_ = true;
    mcpShowTotals_ = true;
    showRunTime_ = true;
    stateIconsCreated_ = false;
    for (uint32_t& t : temperatures_)
        t = 0;

    backEnd_->configureWindow(windowWidth_, windowHeight_, 24);
    createRegions();
    reconfigureWindow();
}

void Component__Visualisation_sdl2::makeDisabledLayout()
{
    disabledLayout_.reset(new VisRasterLayout{});
    disabledLayout_->inactive = true;
}

bool Component__Visualisation_sdl2::setup()
{
    if (disable_visualisation_) {
        makeDisabledLayout();
        return false;
    }
    backEnd_.reset(dashboardHooks().createVisualisation(css_spec_.c_str(), window_title_.c_str()));
    if (backEnd_ && backEnd_->isEnabled())
        return true;
    // Without a display no window was ever possible: the run goes on as
    // without the dashboard, silently.
    if (!backEnd_ || !backEnd_->hasNoDisplay())
        message(ke::getRelativeHierarchicalName(*this) +
                    ":: Visualisation setup failed - the model will run with the Visualisation window disabled",
                Warning);
    setupFailed_ = true;
    makeDisabledLayout();
    return false;
}

void Component__Visualisation_sdl2::onReset(int level)
{
    resetChildren(level);
    if (!isActive())
        return;
    if (display_object_ != 1) {
        if (!ports_.poreset.setValue.isUnbound())
            ports_.poreset.setValue(ke::Signal::Clear);
        scpState_.reset();
        if (num_cps_ > 1)
            mcpState_.reset();
        for (unsigned n = 0; n < clusterCount_; ++n)
            clusters_[n].reset();
    }
    ports_.timer_control.cancel();
    ports_.timer_control.set(5);
    const uint32_t now = hostTicks();
    hostMs_ = 0;
    simulatedMs_ = 0;
    aheadMs_ = 0;
    refreshCounter_ = 0;
    perfIndex_ = 0;
    lastPointerX_ = 0;
    lastPointerY_ = 0;
    timeBase_ = now;
    lastRefreshTick_ = now;
    lastRateTick_ = now;
}

void Component__Visualisation_sdl2::destroyWindowObjects()
{
    for (ClusterState& c : clusters_)
        c.forgetWidgets();
    scpState_.forgetWidgets();
    mcpState_.forgetWidgets();
    rateLabel_.reset();
    rateButton_.reset();
    resetLabel_.reset();
    resetButton_.reset();
    grabLabel_.reset();
    grabHint_.reset();
    timeCaption_.reset();
    timeValue_.reset();
    temperatureCaption_.reset();
    temperatureValue_.reset();
    generalSeparator_.reset();
    statusHorizontal_.reset();
    statusVertical_.reset();
    treeView_.reset();
    treeSeparator_.reset();
    rootLabel_ = nullptr;
    for (Clabel*& l : clusterLabels_)
        l = nullptr;
    for (auto& row : coreTreeLabels_)
        for (Clabel*& l : row)
            l = nullptr;
    for (std::unique_ptr<StateIcon>& icon : stateIcons_)
        icon.reset();
    for (VisBitmap*& bitmap : stateIconTable_)
        bitmap = nullptr;
    stateIconsCreated_ = false;
    for (VisRenderRegion** region : {&generalRegion_, &treeRegion_, &statusRegion_, &lcdRegion_}) {
        delete *region;
        *region = nullptr;
    }
    backEnd_.reset();
}

void Component__Visualisation_sdl2::onTerminate()
{
    if (isActive())
        destroyWindowObjects();
    else
        disabledLayout_.reset();
    terminateChildren();
}

// ---- rate limiter ----

uint32_t Component__Visualisation_sdl2::rateLimiterSignal()
{
    const uint32_t now = hostTicks();
    simulatedMs_ += 100;
    const int32_t elapsed = static_cast<int32_t>(now - lastRateTick_);
    hostMs_ += static_cast<uint32_t>(elapsed);
    lastRateTick_ = now;
    if (!rateLimitOn_)
        return 5;
    aheadMs_ = aheadMs_ + 100 - (elapsed < 1000 ? elapsed : 1000);
    if (aheadMs_ < -1000)
        aheadMs_ = -1000;
    else if (aheadMs_ > 500) {
        aheadMs_ = 500;
        clock_->sleep(500);
    } else if (aheadMs_ > 0)
        clock_->sleep(static_cast<uint32_t>(aheadMs_));
    return 5;
}

// ---- the update and playback ----

void Component__Visualisation_sdl2::gui_callback()
{
    if (!isActive())
        return;
    drawMarkedLabels();
    handleEvents(false);
    refreshStatus(false);
}

void Component__Visualisation_sdl2::processEvents() { handleEvents(true); }

// ---- the LCD port ----

const VisRasterLayout* Component__Visualisation_sdl2::lcdLock()
{
    if (!isActive())
        return disabledLayout_.get();
    return lcdRegion_ != nullptr ? lcdRegion_->lock() : nullptr;
}

void Component__Visualisation_sdl2::lcdUnlock()
{
    if (isActive() && lcdRegion_ != nullptr)
        lcdRegion_->unlock();
}

void Component__Visualisation_sdl2::lcdUpdate(int x, int y, uint32_t width, uint32_t height)
{
    if (!isActive())
        return;
    if (!ports_.lcd_layout.setLayoutInfo.isUnbound())
        ports_.lcd_layout.setLayoutInfo(x, y, width, height);
    if (lcdRegion_ != nullptr)
        lcdRegion_->update(x, y, static_cast<int>(width), static_cast<int>(height));
}

void Component__Visualisation_sdl2::lcdSetPreferredLayout(uint32_t width, uint32_t height, uint32_t /*depth*/)
{
    if (!isActive() || (width == lcdWidth_ && height == lcdHeight_))
        return;
    lcdWidth_ = width;
    lcdHeight_ = height;
    layoutChanged_ = true;
}

ke::ComponentFactory* Visualisation_sdl2_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = unreleasedTargetInfo("Visualisation_sdl2", kDescription, "Peripheral");
    return newBoardFactory<Component__Visualisation_sdl2>(info, Component__Visualisation_sdl2::debugTable,
                                                          Component__Visualisation_sdl2::children);
}

} // namespace IoT_Velmora_NMS
