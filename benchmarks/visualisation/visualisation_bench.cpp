// The display back end on SDL's dummy driver, window of the dashboard's
// size. The dashboard polls and redraws every 50 ms; these costs are shares
// of that period.
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/vis_event.h"

namespace {

constexpr int windowWidth = 1256;
constexpr int windowHeight = 603;

struct Window {
    Window()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        vis.reset(new SDLVisualisation("visualisation bench"));
        vis->configureWindow(windowWidth, windowHeight, 32);
        region.reset(vis->createRenderRegion());
        region->setArea(0, 0, windowWidth, windowHeight);
        region->setVisible(true);
        foreground = region->mapRGB(255, 255, 255);
        background = region->mapRGB(0, 0, 0);
        drain();
    }
    void drain()
    {
        VisEvent event;
        while (vis->pollEvent(&event)) {
        }
    }
    std::unique_ptr<SDLVisualisation> vis;
    std::unique_ptr<VisRenderRegion> region;
    uint32_t foreground = 0;
    uint32_t background = 0;
};

Window& window()
{
    static Window w;
    return w;
}

void BM_PollEventIdle(benchmark::State& state)
{
    Window& w = window();
    if (!w.vis->isEnabled()) {
        state.SkipWithError("no SDL window");
        return;
    }
    w.drain();
    VisEvent event;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.vis->pollEvent(&event));
}
BENCHMARK(BM_PollEventIdle);

void BM_UpdateOneLabel(benchmark::State& state)
{
    Window& w = window();
    if (!w.vis->isEnabled()) {
        state.SkipWithError("no SDL window");
        return;
    }
    w.drain();
    const char* labels[2] = {"Core 0: 1234", "Core 0: 1235"};
    int which = 0;
    VisEvent event;
    for (auto _ : state) {
        w.region->drawString(w.foreground, w.background, labels[which ^= 1], 400, 300);
        w.region->update(400, 300, 12 * 6, 9);
        benchmark::DoNotOptimize(w.vis->pollEvent(&event));
    }
}
BENCHMARK(BM_UpdateOneLabel);

void BM_FullWindowPresent(benchmark::State& state)
{
    Window& w = window();
    if (!w.vis->isEnabled()) {
        state.SkipWithError("no SDL window");
        return;
    }
    w.drain();
    VisEvent event;
    for (auto _ : state) {
        w.region->update(0, 0, windowWidth, windowHeight);
        benchmark::DoNotOptimize(w.vis->pollEvent(&event));
    }
}
BENCHMARK(BM_FullWindowPresent);

void BM_DrawString15(benchmark::State& state)
{
    Window& w = window();
    if (!w.vis->isEnabled()) {
        state.SkipWithError("no SDL window");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w.region->drawString(w.foreground, w.background, "Instructions: 9", 10, 10));
}
BENCHMARK(BM_DrawString15);

} // namespace
