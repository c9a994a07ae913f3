#pragma once
// The dashboard window: the LCD frame buffer, the cluster tree, the general
// panel (rate limiter, power-on reset, mouse grab, run time, temperature)
// and the status of the displayed cluster, all drawn through a back end
// made by the dashboard hooks. Children: "idler" calls the update every
// delay_ms of host time, "timer" runs the rate limiter every 5 ticks of
// clock_50Hz, "recorder" records and replays the input. Everything runs on
// the simulation thread; without a window the dashboard answers its ports
// and draws nothing.

#include "framework/debug_table.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/dashboard_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "components/visualisation/cluster_state.h"
#include "components/visualisation/vis_raster_layout.h"

namespace ke {
class ComponentFactory;
}
class CTreeView;
class Cbutton;
class Clabel;
class Cseparateline;
class DashboardHostClock;
class StateIcon;
class VisBitmap;
class VisRenderRegion;
class Visualisation;
struct VisEvent;

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Visualisation_sdl2_GetFactory();

class Component__Visualisation_sdl2 : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        TimerCallback_03 timer_callback;
        GUIPollCallback_03 gui_poll;
        LCDLayoutInfo_03 lcd_layout;
        LCD_03 lcd;
        ClockSignal_03 clock_50Hz;
        MouseStatus_03 touch_screen;
        InstructionCount_03 cluster0_ticks[16];
        InstructionCount_03 cluster1_ticks[16];
        InstructionCount_03 cluster2_ticks[16];
        InstructionCount_03 cluster3_ticks[16];
        InstructionCount_03 cluster4_ticks[16];
        InstructionCount_03 cluster5_ticks[16];
        InstructionCount_03 cluster6_ticks[16];
        InstructionCount_03 cluster7_ticks[16];
        InstructionCount_03 cluster8_ticks[16];
        InstructionCount_03 cluster9_ticks[16];
        InstructionCount_03 cluster10_ticks[16];
        InstructionCount_03 cluster11_ticks[16];
        InstructionCount_03 cluster12_ticks[16];
        InstructionCount_03 cluster13_ticks[16];
        InstructionCount_03 cluster14_ticks[16];
        InstructionCount_03 cluster15_ticks[16];
        InstructionCount_03 scp_ticks;
        InstructionCount_03 mcp_ticks;
        Signal_03 poreset;
        KeyboardStatus_03 keyboard;
        MouseStatus_03 mouse;
        ValueState_03 cluster_freq[16];
        ValueState_03 scp_freq;
        ValueState_03 mcp_freq;
        ValueState_03 sys_temperature[16];
        ValueState_03 c0_core_freq[16];
        ValueState_03 c1_core_freq[16];
        ValueState_03 c2_core_freq[16];
        ValueState_03 c3_core_freq[16];
        ValueState_03 c4_core_freq[16];
        ValueState_03 c5_core_freq[16];
        ValueState_03 c6_core_freq[16];
        ValueState_03 c7_core_freq[16];
        ValueState_03 c8_core_freq[16];
        ValueState_03 c9_core_freq[16];
        ValueState_03 c10_core_freq[16];
        ValueState_03 c11_core_freq[16];
        ValueState_03 c12_core_freq[16];
        ValueState_03 c13_core_freq[16];
        ValueState_03 c14_core_freq[16];
        ValueState_03 c15_core_freq[16];
        VisEventRecorderProtocol_03 recorder_control;
        TimerControl_03 timer_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 46> externalPorts(Ports& ports)
    {
        return {{masterPort("lcd_layout", ports.lcd_layout),
                 slavePort("lcd", ports.lcd),
                 slavePort("clock_50Hz", ports.clock_50Hz),
                 masterPort("touch_screen", ports.touch_screen),
                 slavePortArray("cluster0_ticks", ports.cluster0_ticks),
                 slavePortArray("cluster1_ticks", ports.cluster1_ticks),
                 slavePortArray("cluster2_ticks", ports.cluster2_ticks),
                 slavePortArray("cluster3_ticks", ports.cluster3_ticks),
                 slavePortArray("cluster4_ticks", ports.cluster4_ticks),
                 slavePortArray("cluster5_ticks", ports.cluster5_ticks),
                 slavePortArray("cluster6_ticks", ports.cluster6_ticks),
                 slavePortArray("cluster7_ticks", ports.cluster7_ticks),
                 slavePortArray("cluster8_ticks", ports.cluster8_ticks),
                 slavePortArray("cluster9_ticks", ports.cluster9_ticks),
                 slavePortArray("cluster10_ticks", ports.cluster10_ticks),
                 slavePortArray("cluster11_ticks", ports.cluster11_ticks),
                 slavePortArray("cluster12_ticks", ports.cluster12_ticks),
                 slavePortArray("cluster13_ticks", ports.cluster13_ticks),
                 slavePortArray("cluster14_ticks", ports.cluster14_ticks),
                 slavePortArray("cluster15_ticks", ports.cluster15_ticks),
                 slavePort("scp_ticks", ports.scp_ticks),
                 slavePort("mcp_ticks", ports.mcp_ticks),
                 masterPort("poreset", ports.poreset),
                 masterPort("keyboard", ports.keyboard),
                 masterPort("mouse", ports.mouse),
                 slavePortArray("cluster_freq", ports.cluster_freq),
                 slavePort("scp_freq", ports.scp_freq),
                 slavePort("mcp_freq", ports.mcp_freq),
                 slavePortArray("sys_temperature", ports.sys_temperature),
                 slavePortArray("c0_core_freq", ports.c0_core_freq),
                 slavePortArray("c1_core_freq", ports.c1_core_freq),
                 slavePortArray("c2_core_freq", ports.c2_core_freq),
                 slavePortArray("c3_core_freq", ports.c3_core_freq),
                 slavePortArray("c4_core_freq", ports.c4_core_freq),
                 slavePortArray("c5_core_freq", ports.c5_core_freq),
                 slavePortArray("c6_core_freq", ports.c6_core_freq),
                 slavePortArray("c7_core_freq", ports.c7_core_freq),
                 slavePortArray("c8_core_freq", ports.c8_core_freq),
                 slavePortArray("c9_core_freq", ports.c9_core_freq),
                 slavePortArray("c10_core_freq", ports.c10_core_freq),
                 slavePortArray("c11_core_freq", ports.c11_core_freq),
                 slavePortArray("c12_core_freq", ports.c12_core_freq),
                 slavePortArray("c13_core_freq", ports.c13_core_freq),
                 slavePortArray("c14_core_freq", ports.c14_core_freq),
                 slavePortArray("c15_core_freq", ports.c15_core_freq),
                 PortEntry()}};
    }

    Component__Visualisation_sdl2(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Visualisation_sdl2() override;

    Ports& getPorts() { return ports_; }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const ChildEntry childrenWithoutGUI[];
    static const Connection wiring[];

    // A rectangle of the window.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // ---- what tests and the program look at ----
    bool isActive() const { return !disable_visualisation_ && !setupFailed_; }
    Visualisation* getBackEnd() const { return backEnd_.get(); }
    VisRenderRegion* getTreeRegion() const { return treeRegion_; }
    VisRenderRegion* getGeneralRegion() const { return generalRegion_; }
    VisRenderRegion* getStatusRegion() const { return statusRegion_; }
    VisRenderRegion* getLCDRegion() const { return lcdRegion_; }
    const Area& getTreeArea() const { return treeArea_; }
    const Area& getGeneralArea() const { return generalArea_; }
    const Area& getStatusArea() const { return statusArea_; }
    const Area& getLCDArea() const { return lcdArea_; }
    int getWindowWidth() const { return windowWidth_; }
    int getWindowHeight() const { return windowHeight_; }
    unsigned getClusterCount() const { return clusterCount_; }
    const std::string& getClusterName(unsigned n) const { return clusterNames_[n]; }
    ClusterState& getClusterState(unsigned n) { return clusters_[n]; }
    ClusterState& getSCPState() { return scpState_; }
    ClusterState& getMCPState() { return mcpState_; }
    int getDisplayedCluster() const { return displayedCluster_; }
    bool isRateLimitOn() const { return rateLimitOn_; }
    int32_t getAheadMs() const { return aheadMs_; }
    bool isMouseGrabbed() const { return mouseGrabbed_; }
    bool isResetHeld() const { return resetHeld_; }
    bool isShowingRunTime() const { return showRunTime_; }
    float getPerfIndex() const { return perfIndex_; }
    const VisRasterLayout* getDisabledLayout() const { return disabledLayout_.get(); }
    CTreeView* getTreeView() const { return treeView_.get(); }
    Clabel* getRootLabel() const { return rootLabel_; }
    Clabel* getClusterLabel(unsigned n) const { return clusterLabels_[n]; }
    Clabel* getRateLabel() const { return rateLabel_.get(); }
    Cbutton* getRateButton() const { return rateButton_.get(); }
    Cbutton* getResetButton() const { return resetButton_.get(); }
    Clabel* getGrabLabel() const { return grabLabel_.get(); }
    Clabel* getTimeCaption() const { return timeCaption_.get(); }
    Clabel* getTimeValue() const { return timeValue_.get(); }
    Clabel* getTemperatureValue() const { return temperatureValue_.get(); }
    VisBitmap* getStateIcon(unsigned state) const { return stateIconTable_[state]; }

    // ---- behaviours (bound to the ports) ----
    void gui_callback();
    void processEvents();
    uint32_t rateLimiterSignal();
    const VisRasterLayout* lcdLock();
    void lcdUnlock();
    void lcdUpdate(int x, int y, uint32_t width, uint32_t height);
    void lcdSetPreferredLayout(uint32_t width, uint32_t height, uint32_t depth);
    void setClusterFrequency(int index, uint32_t value);
    void setCoreFrequency(int index, uint32_t value);
    void setSCPFrequency(uint32_t value);
    void setMCPFrequency(uint32_t value);
    void setSysTemperature(int index, uint32_t value);

    // ---- panels ----
    void refreshStatus(bool force);
    void reconfigureWindow();

protected:
    void onInit() override;
    void onReset(int level) override;
    void onTerminate() override;

private:
    InstructionCount_03* clusterTicks(unsigned cluster);
    bool setup();
    void makeDisabledLayout();

    // ---- panels ----
    void computeLayout();
    void computeWindowSize();
    void createRegions();
    void buildTreeView();
    void buildGeneralPanel();
    void buildClusterStatus();
    void createStateIcons();
    void clearTreeView();
    void clearClusterStatus();
    void updateTimeAndTemperature(uint32_t now);
    void updateLabels();
    void drawTemperature();
    void redrawTreeView();
    // Draws the labels whose values changed since the last update.
    void drawMarkedLabels();
    void destroyWindowObjects();

    // ---- input ----
    void handleEvents(bool fromRecorder);
    void dispatchEvent(const VisEvent& event, bool windowed);
    void mouseButtonDown(const VisEvent& event, bool windowed);
    void mouseButtonUp(const VisEvent& event, bool windowed);
    void mouseMotion(const VisEvent& event, bool windowed);
    void forwardPointer(const VisEvent& event);
    uint32_t hostTicks();

    Ports ports_;
    std::array<PortEntry, 5> internalPortTable_;

    // The parameters.
    uint32_t trap_key_ = 74;
    bool rate_limit_enable_ = false;
    bool disable_visualisation_ = false;
    std::string window_title_;
    std::string css_spec_;
    std::string cluster_name_[16];
    bool display_poreset_button_ = false;
    uint32_t diagnostics_ = 0;
    std::string scp_name_;
    std::string mcp_name_;
    uint32_t num_cps_ = 1;
    uint32_t display_object_ = 0;
    std::string platform_name_;
    bool per_core_clock_ = false;
    bool is_heterogeneous_cluster_ = false;
    uint32_t lcd_width_param_ = 800;
    uint32_t lcd_height_param_ = 600;

    DashboardHostClock* clock_;

    // ---- component state ----
    std::unique_ptr<Visualisation> backEnd_;
    bool setupFailed_ = false;
    std::unique_ptr<VisRasterLayout> disabledLayout_;
    bool rateLimitOn_ = false;
    uint32_t simulatedMs_ = 0;
    uint32_t hostMs_ = 0;
    uint32_t lastRateTick_ = 0;
    int32_t aheadMs_ = 0;
    bool layoutChanged_ = false;
    std::string clusterNames_[16];
    unsigned coresPerCluster_[16] = {};
    unsigned clusterCount_ = 0;
    uint32_t temperatures_[16] = {};
    ClusterState scpState_;
    ClusterState mcpState_;
    ClusterState clusters_[16];

    // ---- geometry and display state ----
    Area treeArea_, generalArea_, statusArea_, lcdArea_;
    uint32_t lcdWidth_ = 800;
    uint32_t lcdHeight_ = 600;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    VisRenderRegion* treeRegion_ = nullptr;
    VisRenderRegion* generalRegion_ = nullptr;
    VisRenderRegion* statusRegion_ = nullptr;
    VisRenderRegion* lcdRegion_ = nullptr;
    int displayedCluster_ = 0;
    bool showTotals_[16] = {};
    bool scpShowTotals_ = true;
    bool mcpShowTotals_ = true;
    bool showRunTime_ = true;
    float perfIndex_ = 0;
    uint32_t timeBase_ = 0;
    uint32_t lastRefreshTick_ = 0;
    int refreshCounter_ = 0;
    std::unique_ptr<StateIcon> stateIcons_[9];
    VisBitmap* stateIconTable_[9] = {};
    bool stateIconsCreated_ = false;
    // Bits 0-15 the clusters, 16 the SCP, 17 the MCP: frequency labels to draw.
    uint32_t markedFrequencies_ = 0;
    bool temperatureMarked_ = false;

    // ---- widgets ----
    std::unique_ptr<CTreeView> treeView_;
    std::unique_ptr<Cseparateline> treeSeparator_;
    Clabel* rootLabel_ = nullptr;
    Clabel* clusterLabels_[16] = {};
    Clabel* coreTreeLabels_[16][16] = {};
    std::unique_ptr<Clabel> rateLabel_;
    std::unique_ptr<Cbutton> rateButton_;
    std::unique_ptr<Clabel> resetLabel_;
    std::unique_ptr<Cbutton> resetButton_;
    std::unique_ptr<Clabel> grabLabel_;
    std::unique_ptr<Clabel> grabHint_;
    std::unique_ptr<Clabel> timeCaption_;
    std::unique_ptr<Clabel> timeValue_;
    std::unique_ptr<Clabel> temperatureCaption_;
    std::unique_ptr<Clabel> temperatureValue_;
    std::unique_ptr<Cseparateline> generalSeparator_;
    std::unique_ptr<Cseparateline> statusHorizontal_;
    std::unique_ptr<Cseparateline> statusVertical_;

    // ---- input state ----
    bool ctrlHeld_ = false;
    bool mouseGrabbed_ = false;
    bool resetHeld_ = false;
    int lastPointerX_ = 0;
    int lastPointerY_ = 0;
    bool treeDragging_ = false;
    int treeDragY_ = 0;
    int statusPointerY_ = 0;
};

} // namespace IoT_Velmora_NMS
