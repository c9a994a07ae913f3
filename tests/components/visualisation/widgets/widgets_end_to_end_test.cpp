// Widgets in a real window on a private X server: what the screen shows is
// what the same widgets draw into a dummy-driver window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/vis_event.h"
#include "components/visualisation/widgets/clabel.h"
#include "components/visualisation/widgets/cled.h"
#include "components/visualisation/widgets/ctree_view.h"
#include "tests/components/visualisation/backend/backend_test_support.h"
#include "tests/components/visualisation/xvfb_harness.h"

namespace {

constexpr int windowWidth = 200;
constexpr int windowHeight = 120;

// The scene: a lamp row, a label and a tree with its root label selected,
// in one region at (10, 10).
struct Scene {
    explicit Scene(VisRenderRegion* region)
    {
        led.reset(new Cled(region, 5, 5, 4, 0x1, 8));
        led->setState(0x1);
        label.reset(new Clabel(region, "Core", 5, 30));
        tree.reset(new CTreeView(region, "Cluster", 5, 50, 150, 60));
        // Enough rows that a click at the root's y counts (rows x 15 bound the clicks).
        for (const char* core : {"core0", "core1", "core2", "core3"})
            tree->createChildLabel(tree->getRootLabel(), core);
        bool selected = false;
        tree->click(5 + 20, 52, selected);
        selectedRoot = selected;
        tree->redraw();
    }
    std::unique_ptr<Cled> led;
    std::unique_ptr<Clabel> label;
    std::unique_ptr<CTreeView> tree;
    bool selectedRoot = false;
};

// A rectangle of window pixels as 0xRRGGBB.
struct Area {
    int x, y, width, height;
};

std::vector<uint32_t> referencePixels(const std::vector<Area>& areas)
{
    std::vector<uint32_t> pixels;
    SDLVisualisation vis("dummy reference");
    if (!vis.isEnabled())
        return pixels;
    vis.configureWindow(windowWidth, windowHeight, 32);
    std::unique_ptr<VisRenderRegion> region(vis.createRenderRegion());
    region->setArea(10, 10, 180, 110);
    region->setVisible(true);
    {
        Scene scene(region.get());
        const SDL_PixelFormat* format = vis.windowSurface()->format;
        for (const Area& a : areas)
            for (int y = a.y; y < a.y + a.height; ++y)
                for (int x = a.x; x < a.x + a.width; ++x) {
                    // SDL is not linked: the components straight from the format's masks.
                    const uint32_t p = pixelAt(vis.windowSurface(), x, y);
                    const uint32_t r = ((p & format->Rmask) >> format->Rshift) << format->Rloss;
                    const uint32_t g = ((p & format->Gmask) >> format->Gshift) << format->Gloss;
                    const uint32_t b = ((p & format->Bmask) >> format->Bshift) << format->Bloss;
                    pixels.push_back(r << 16 | g << 8 | b);
                }
    }
    region.reset();
    return pixels;
}

TEST(WidgetsEndToEnd, TheWindowShowsTheWidgetsAsTheFontDrawsThem)
{
    // The label "Core" and the selected tree root, in window coordinates.
    const std::vector<Area> texts = {{15, 40, 24, 14}, {15, 60, 6 * 9, 14}};
    const std::vector<uint32_t> expected = referencePixels(texts);
    if (expected.empty())
        GTEST_SKIP() << "no dummy driver";

    xvfb::Server server;
    const std::string whyNot = server.start();
    if (!whyNot.empty()) {
        std::printf("no X server: %s\n", whyNot.c_str());
        GTEST_SKIP() << "no X server: " << whyNot;
    }
    const xvfb::ScopedEnvironment environment({{"DISPLAY", server.display().c_str()}, {"SDL_VIDEODRIVER", "x11"}});
    const std::string title = "Velmora widgets " + std::to_string(getpid());
    std::unique_ptr<Visualisation> vis(
        createVisualisation(std::to_string(getpid()).c_str(), "Velmora widgets %cpu%"));
    ASSERT_TRUE(vis->isEnabled());
    vis->configureWindow(windowWidth, windowHeight, 32);
    std::unique_ptr<VisRenderRegion> region(vis->createRenderRegion());
    region->setArea(10, 10, 180, 110);
    region->setVisible(true);
    {
        Scene scene(region.get());
        ASSERT_TRUE(scene.selectedRoot);
        VisEvent event;
        vis->pollEvent(&event);

        const std::string window = xvfb::findWindow(title);
        ASSERT_FALSE(window.empty()) << "no window titled " << title;
        xvfb::Image image;
        ASSERT_EQ("", xvfb::grab(window, image));
        // Lamp 0 on, lamp 1 off, at (15, 15) and (24, 15).
        EXPECT_EQ(0xFF0000u, image.at(15, 15));
        EXPECT_EQ(0xFF0000u, image.at(22, 22));
        EXPECT_EQ(0x3F3F00u, image.at(24, 15));
        EXPECT_EQ(0x000000u, image.at(15, 23)) << "the lower half";
        size_t i = 0;
        int differing = 0;
        for (const Area& a : texts)
            for (int y = a.y; y < a.y + a.height; ++y)
                for (int x = a.x; x < a.x + a.width; ++x)
                    differing += image.at(x, y) != expected[i++] ? 1 : 0;
        EXPECT_EQ(0, differing) << "pixels unlike the reference";
        // The selection colour is really there.
        EXPECT_EQ(0x000AFAu, image.at(15, 60));
    }
    region.reset();
}

} // namespace
