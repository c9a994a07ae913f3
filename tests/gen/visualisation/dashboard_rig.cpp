/*
 * Builds, wires and steers the dashboard under test. SetUp installs the fake clock and the
 * scripted creator, make() constructs a dashboard and connects cores and a board to it, and init()
 * takes it through its control port up to the point where a test may reset it. The script is
 * shared by the whole process, so SetUp overwrites it for each test.
 */
#include "tests/gen/visualisation/dashboard_rig.h"

namespace dashboard_rig {

ScriptedBackEnd::~ScriptedBackEnd()
{
    ++script().destroyed;
    // Cleared only if it still points here, so a back end made later stays reachable.
    if (script().made == this)
        script().made = nullptr;
}

BackEndScript& script()
{
    static BackEndScript s;
    return s;
}

Visualisation* createScripted(const char* replacement, const char* titleTemplate)
{
    script().replacement = replacement;
    script().titleTemplate = titleTemplate;
    // The script only borrows this pointer. The back end's destructor takes it back out.
    script().made = new ScriptedBackEnd(script().enabled);
    return script().made;
}

// Binds just the ports on which the board is called. The LCD, frequency and temperature ports stay
// unbound here, because the test calls out through them.
Board::Board()
{
    keyboard.keyDown.bind<&Board::keyDown>(this);
    keyboard.keyUp.bind<&Board::keyUp>(this);
    mouse.mouseMove.bind<&Board::mouseMove>(this);
    mouse.mouseButton.bind<&Board::mouseButton>(this);
    touch.mouseMove.bind<&Board::touchMove>(this);
    touch.mouseButton.bind<&Board::touchButton>(this);
    reset.setValue.bind<&Board::poreset>(this);
    lcdLayout.setLayoutInfo.bind<&Board::layoutInfo>(this);
    parent.message.bind<&Board::message>(this);
}

void DashboardTest::SetUp()
{
    mapping = vyt_test::start_scheduler();
    ASSERT_NE(mapping, nullptr);
    env.registry.components["scheduler"] = mapping;
    script() = BackEndScript();
    dashboardHooks() = DashboardHooks{&fakeClock, &createScripted};
}

void DashboardTest::TearDown()
{
    finish();
    resetDashboardHooks();
}

IoT_Velmora_NMS::Component__Visualisation_sdl2& DashboardTest::make(ke::Params params, std::vector<unsigned> cores,
                                                                     bool scp, Board* to)
{
    // Remembered because init(), reset() and finish() all go through this board's control port.
    current = to != nullptr ? to : &board;
    std::string given;
    if (!params.get("idler.delay_ms", given))
        params["idler.delay_ms"] = "600000";
    // The running number gives two dashboards of one test different names, such as top:vis0 and
    // top:vis1.
    dash.reset(new IoT_Velmora_NMS::Component__Visualisation_sdl2(("top:vis" + std::to_string(made++)).c_str(),
                                                                   &env.context, params));
    for (auto& cluster : clusterCores)
        cluster.clear();
    // A count of zero leaves that cluster's ports unconnected: {2, 2, 0, 3} connects nothing to
    // cluster2_ticks.
    for (unsigned n = 0; n < cores.size(); ++n)
        for (unsigned i = 0; i < cores[n]; ++i) {
            clusterCores[n].emplace_back(new Core());
            clusterCores[n].back()->port.connect(
                *dash->findPort("cluster" + std::to_string(n) + "_ticks[" + std::to_string(i) + "]"));
        }
    if (scp)
        scpCore.port.connect(*dash->findPort("scp_ticks"));
    connectBoard(*current);
    return *dash;
}

void DashboardTest::connectBoard(Board& board)
{
    dash->findPort("keyboard")->connect(board.keyboard);
    dash->findPort("mouse")->connect(board.mouse);
    dash->findPort("touch_screen")->connect(board.touch);
    dash->findPort("poreset")->connect(board.reset);
    dash->findPort("lcd_layout")->connect(board.lcdLayout);
    board.lcd.connect(*dash->findPort("lcd"));
    for (int n = 0; n < 16; ++n) {
        board.clusterFreq[n].connect(*dash->findPort("cluster_freq[" + std::to_string(n) + "]"));
        board.temperature[n].connect(*dash->findPort("sys_temperature[" + std::to_string(n) + "]"));
    }
    board.scpFreq.connect(*dash->findPort("scp_freq"));
    board.parent.connect(*dash->findPort("$control"));
}

void DashboardTest::init()
{
    // Reset is left to the test, so it can look at the state between init and reset.
    current->parent.configure(ke::Params());
    current->parent.interconnect();
    current->parent.init();
}

} // namespace dashboard_rig
